// SPDX-License-Identifier: MIT
#include "harvest/TaoBaoItemPage.h"

#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "harvest/TaoBaoPageValues.h"
#include "util/CommaText.h"
#include "util/Json.h"
#include "util/Trim.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

namespace taobao {

namespace {

// Markup the postage endpoint wraps around its values, and its JSONP wrapping.
const QString kPostageNoise[] = {
    QStringLiteral("<span>"),
    QStringLiteral("</em>"),
    QStringLiteral("<em class=\"tb-rmb\">&yen;"),
    QStringLiteral("<em class=\"tb-rmb-num\">"),
    QStringLiteral("</span>"),
    QStringLiteral("&nbsp;"),
    QStringLiteral("$callback("),
    QStringLiteral(");"),
};

} // namespace

QString itemIdOfLink(const QString &link)
{
    // An "&id=" parameter is tried first, and its capture stops at the next '&'. So
    // "p?x=1&id=42&y=2" gives "42".
    const QString id = patterns::firstCaptureCaseSensitive(QStringLiteral("[&]id=([^&]*)"), link);
    if (!id.isEmpty())
        return id;
    // The fallback capture runs up to the next '?'. So "p?id=42&y=2" gives "42&y=2", with the
    // trailing parameters kept.
    return patterns::firstCaptureCaseSensitive(QStringLiteral("[?]id=([^?]*)"), link);
}

QString postageAddress(const QString &head, const QString &postageHost, const QString &itemId)
{
    return head + postageHost + QStringLiteral("/json/postageFee.htm?itemId=") + itemId +
           QStringLiteral("&al=false&ap=false&ss=false&free=true");
}

QString postageText(const QString &reply)
{
    QString json = reply;
    // Removing the markup and the callback wrapper, letter case ignored, leaves the bare JSON. For
    // example, "$callback({...});" becomes "{...}".
    for (const QString &noise : kPostageNoise)
        json.remove(noise, Qt::CaseInsensitive);
    const std::optional<JsonValue> value = readJson(json);
    // A reply that does not parse, or parses to something other than an object, becomes an empty
    // value. Every field then reads empty, and the result is "-;;".
    const JsonValue object = value && value->isObject() ? *value : JsonValue();
    return object.value(u"location").toText() + u'-' + object.value(u"destination").toText() +
           u';' + object.value(u"carriage").toText() + u';' + object.value(u"estimation").toText();
}

namespace {
const QString kTitlePattern = QStringLiteral("<title>([^-淘宝网<]*)");
const QString kPricePattern = QStringLiteral("<em class=\"tb-rmb-num\">([^<]*)");
} // namespace

bool holdsItem(const QString &page)
{
    // A trimmed title or a trimmed price is enough on its own. A page with neither counts as
    // holding no item.
    return !trimText(patterns::firstCaptureCaseSensitive(kTitlePattern, page)).isEmpty() ||
           !trimText(patterns::firstCaptureCaseSensitive(kPricePattern, page)).isEmpty();
}

void fillRow(ItemTable &table, quint64 key, WebClient &client, const QString &page,
             const RowInputs &in)
{
    const PageValues values = pageValues(page, in.head);
    // Every write goes through the key, so writes to a row deleted meanwhile are dropped, not
    // placed in another row.
    table.setCellOfKey(key, ItemTable::ColTitle, values.title);
    table.setCellOfKey(key, ItemTable::ColHtml, page);
    table.setCellOfKey(key, ItemTable::ColLink, in.link);
    table.setCellOfKey(key, ItemTable::ColWatermark, in.watermark);
    // With no category found, the cell keeps whatever it already holds.
    if (values.category)
        table.setCellOfKey(key, ItemTable::ColCategory, *values.category);
    table.setCellOfKey(key, ItemTable::ColPrice, values.price);
    // This is asked only after the price cell is written. An empty function is never called.
    if (in.titleWithPrice && in.titleWithPrice()) {
        // The cells as they now stand: the user may have edited the row meanwhile.
        table.setCellOfKey(key, ItemTable::ColTitle,
                           table.cellOfKey(key, ItemTable::ColTitle) + u'_' +
                               table.cellOfKey(key, ItemTable::ColPrice));
    }

    const QString postage =
        client.fetchText(postageAddress(in.head, in.postageHost, itemIdOfLink(in.link)));
    // The reply is converted whatever the fetch gave; an unreadable reply still writes "-;;".
    table.setCellOfKey(key, ItemTable::ColDelivery, postageText(postage));

    // The description cell is written only when descriptionOfReply yields a value; otherwise it is
    // left untouched.
    if (const std::optional<QString> description =
            descriptionOfReply(client.fetchText(values.descriptionAddress)))
        table.setCellOfKey(key, ItemTable::ColDescription, *description);

    // The attribute columns are filled from the same property list that column 8 receives as comma
    // text.
    writeAttributeColumns(table, key, values.properties);
    table.setCellOfKey(key, ItemTable::ColProperties, commaTextWrite(values.properties));
}

} // namespace taobao
