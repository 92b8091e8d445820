// SPDX-License-Identifier: MIT
#include "harvest/TaoBaoItemPage.h"

#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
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

// The category titles stand between the detail heading and the notice; no area unless both
// markers are there.
void writeCategory(ItemTable &table, quint64 key, const QString &page)
{
    const qsizetype notice = page.indexOf(QLatin1String("tb-notice"));
    const qsizetype heading = page.indexOf(QLatin1String("tb-detail-hd"));
    if (notice < 0 || heading < 0)
        return;
    // From the character after the heading marker's first one up to the notice marker's first.
    const QString area = heading < notice ? page.mid(heading + 1, notice - heading) : QString();
    table.setCellOfKey(key, ItemTable::ColCategory,
                       commaTextWrite(patterns::allCapturesIgnoringCase(
                           QStringLiteral("title=\"([^\"]*)"), area)));
}

} // namespace

QString itemIdOfLink(const QString &link)
{
    const QString id = patterns::firstCaptureCaseSensitive(QStringLiteral("[&]id=([^&]*)"), link);
    if (!id.isEmpty())
        return id;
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
    for (const QString &noise : kPostageNoise)
        json.remove(noise, Qt::CaseInsensitive);
    const std::optional<JsonValue> value = readJson(json);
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
    return !trimText(patterns::firstCaptureCaseSensitive(kTitlePattern, page)).isEmpty() ||
           !trimText(patterns::firstCaptureCaseSensitive(kPricePattern, page)).isEmpty();
}

void fillRow(ItemTable &table, quint64 key, WebClient &client, const QString &page,
             const RowInputs &in)
{
    table.setCellOfKey(key, ItemTable::ColTitle,
                       trimText(patterns::firstCaptureCaseSensitive(kTitlePattern, page)));
    table.setCellOfKey(key, ItemTable::ColHtml, page);
    table.setCellOfKey(key, ItemTable::ColLink, in.link);
    table.setCellOfKey(key, ItemTable::ColWatermark, in.watermark);

    writeCategory(table, key, page);

    table.setCellOfKey(key, ItemTable::ColPrice,
                       trimText(patterns::firstCaptureCaseSensitive(kPricePattern, page)));
    if (in.titleWithPrice && in.titleWithPrice()) {
        // The cells as they now stand: the user may have edited the row meanwhile.
        table.setCellOfKey(key, ItemTable::ColTitle,
                           table.cellOfKey(key, ItemTable::ColTitle) + u'_' +
                               table.cellOfKey(key, ItemTable::ColPrice));
    }

    const QString postage =
        client.fetchText(postageAddress(in.head, in.postageHost, itemIdOfLink(in.link)));
    table.setCellOfKey(key, ItemTable::ColDelivery, postageText(postage));

    const QString script = patterns::firstCaptureCaseSensitive(
        QStringLiteral("g_config.dynamicScript\\(\"([^\"]*)"), page);
    if (const std::optional<QString> description = descriptionOfReply(client.fetchText(script)))
        table.setCellOfKey(key, ItemTable::ColDescription, *description);

    // Greedy on purpose: the area runs to the page's last "</ul>".
    const QString area = patterns::firstCaptureCaseSensitive(
        QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"), page);
    const QStringList properties =
        patterns::allCapturesIgnoringCase(QStringLiteral("\">([^<]*)"), area);
    writeAttributeColumns(table, key, properties);
    table.setCellOfKey(key, ItemTable::ColProperties, commaTextWrite(properties));
}

} // namespace taobao
