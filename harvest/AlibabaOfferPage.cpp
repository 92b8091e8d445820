// SPDX-License-Identifier: MIT
#include "harvest/AlibabaOfferPage.h"

#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "util/CommaText.h"
#include "util/Trim.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

namespace alibaba {

namespace {

void writeTrimmed(ItemTable &table, quint64 key, int col, const QString &pattern,
                  const QString &page)
{
    // The row is addressed by key, so when the row was removed meanwhile setCellOfKey writes
    // nothing.
    table.setCellOfKey(key, col, trimText(patterns::firstCaptureCaseSensitive(pattern, page)));
}

// The title and price patterns are shared by holdsItem and fillRow, so a page accepted as an offer
// is read with the same patterns that accepted it.
const QString kTitlePattern = QStringLiteral("<h1 class=\"d-title\">([^<]*)");
const QString kPricePattern = QStringLiteral("'refPrice':'([^']*)");

} // namespace

// Either capture alone is enough, and each is trimmed first, so a title or price made only of
// blanks counts as missing.
bool holdsItem(const QString &page)
{
    return !trimText(patterns::firstCaptureCaseSensitive(kTitlePattern, page)).isEmpty() ||
           !trimText(patterns::firstCaptureCaseSensitive(kPricePattern, page)).isEmpty();
}

QStringList propertyList(const QStringList &raw)
{
    QStringList properties;
    // Each step takes one pair and needs five texts left from k. Example with 7 texts: k=0 (5 <=
    // 7) and k=2 (7 <= 7) give "t0:t1" and "t2:t3", and k=4 stops (9 > 7). With 8 texts the result
    // is the same two pairs.
    for (qsizetype k = 0; k + 5 <= raw.size(); k += 2)
        properties.append(raw.at(k) + u':' + raw.at(k + 1));
    return properties;
}

void fillRow(ItemTable &table, quint64 key, WebClient &client, const QString &page,
             const QString &link, const QString &watermark)
{
    writeTrimmed(table, key, ItemTable::ColTitle, kTitlePattern, page);
    writeTrimmed(table, key, ItemTable::ColCategory,
                 QStringLiteral("<meta name=\"keywords\" content=\"([^\"]*)"), page);
    writeTrimmed(table, key, ItemTable::ColPrice, kPricePattern, page);
    writeTrimmed(table, key, ItemTable::ColDelivery, QStringLiteral("delivery-addr\">([^<]*)"),
                 page);
    // The whole page goes in untrimmed; only the matched fields above are trimmed.
    table.setCellOfKey(key, ItemTable::ColHtml, page);
    table.setCellOfKey(key, ItemTable::ColLink, link);
    table.setCellOfKey(key, ItemTable::ColWatermark, watermark);

    // The description address comes from the page and is fetched with the same client; when that
    // fetch fails, the description cell is not written at all.
    const QString address =
        patterns::firstCaptureCaseSensitive(QStringLiteral("data-tfs-url=\"([^\"]*)"), page);
    if (const std::optional<QString> description = descriptionOfReply(client.fetchText(address)))
        table.setCellOfKey(key, ItemTable::ColDescription, *description);

    // Greedy on purpose: from the first "<tbody>" to the last service description marker.
    const QString area =
        patterns::greedyBetween(page, QStringLiteral("<tbody>"),
                                QStringLiteral("widget-custom offerdetail_common_serviceDesc"));
    // Unlike the fields above, these captures ignore letter case; each text runs from a `">` up to
    // the next '<' inside the area.
    const QStringList properties =
        propertyList(patterns::allCapturesIgnoringCase(QStringLiteral("\">([^<]*)"), area));
    // Attribute columns are written first; the properties cell then gets every entry, the ones
    // that found no column included.
    writeAttributeColumns(table, key, properties);
    table.setCellOfKey(key, ItemTable::ColProperties, commaTextWrite(properties));
}

} // namespace alibaba
