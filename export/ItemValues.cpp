// SPDX-License-Identifier: MIT
#include "export/ItemValues.h"

#include "export/PropertyCode.h"
#include "export/SendingLocation.h"
#include "storage/PageCache.h"
#include "util/DigitsAndDigest.h"
#include "util/Trim.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

#include <QUrl>

using patterns::allCapturesIgnoringCase;
using patterns::firstCaptureCaseSensitive;

namespace {

// The picture name of an address: its digest, lower case for a main picture, upper case for a
// sale-property swatch; both name the same file where letter case is ignored.
QString pictureName(const QString &address, bool mainPicture)
{
    const QString digest = md5HexOfText(address);
    // Only main pictures are lower-cased; a swatch keeps the digest as md5HexOfText returns it.
    return mainPicture ? digest.toLower() : digest;
}

// The text without its last n characters; empty when it has no more than n.
QString withoutLast(const QString &text, qsizetype n)
{
    // Example: n = 10 on a 25-character text keeps 15 characters; a text of 10 or fewer characters
    // gives an empty string.
    return text.size() > n ? text.left(text.size() - n) : QString();
}

const QString kSalePropertyMarker = QStringLiteral("J_TSaleProp tb-clearfix tb-img");

// The sale-property list: from its marker to the "<" of the first "</ul>" after it. A page
// without the marker has none.
QString salePropertyRegion(const QString &page)
{
    const qsizetype start = page.indexOf(kSalePropertyMarker);
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(QStringLiteral("</ul>"), start);
    if (end < 0)
        return {};
    // end - start + 1 keeps the "<" of "</ul>", so the region ends with that one character.
    return page.mid(start, end - start + 1);
}

} // namespace

QString preparePageText(const QString &pageText, const Config &config)
{
    QString text = pageText;
    // Line breaks go first, so the literal replacements below also match markup that the page
    // splits across lines, and captures carry no line breaks.
    text.remove(u'\r');
    text.remove(u'\n');
    // Together with the next replacement this turns `data-value="X"><a
    // href="#"><span>Red</span></a><i>` into `data-value="X:Red"`, which the data-value pattern in
    // saleValues then captures as "X:Red".
    text.replace(QStringLiteral("\"><a href=\"#\"><span>"), QStringLiteral(":"),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral("</span></a><i>"), QStringLiteral("\""), Qt::CaseInsensitive);
    text.replace(QStringLiteral("com/imgextra/"), QStringLiteral("com/bao/uploaded/"),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral("img0"), QStringLiteral("gd"), Qt::CaseInsensitive);
    // Skipped when no old host is configured, since an empty search text would match at every
    // position.
    if (!config.pictureHostOld.isEmpty())
        text.replace(config.pictureHostOld, config.pictureHostNew, Qt::CaseInsensitive);
    return text;
}

QString withScheme(const QString &address, const QString &head)
{
    if (!address.startsWith(QStringLiteral("//")))
        return address;
    const QString scheme = QUrl(head).scheme();
    return (scheme.isEmpty() ? QStringLiteral("http") : scheme) + u':' + address;
}

QString fetchStockUnitData(WebClient &client, const QString &preparedPage, const Config &config)
{
    const QString address =
        firstCaptureCaseSensitive(QStringLiteral("\"wholeSibUrl\":\"([^\"]*)"), preparedPage);
    // A page without wholeSibUrl yields no stock-unit data; non-Alibaba items then get no sending
    // city and no stock units.
    if (address.isEmpty())
        return {};
    QString data = client.fetchTextWithDetailCookie(withScheme(address, config.Head));
    // Every space goes, inside values too, so the blank-free patterns in basicValues and
    // saleValues, such as "stock":", also match data with blanks after its colons.
    data.remove(u' ');
    return data;
}

PackageRow basicValues(DataSource source, const ExportSource &row, const QString &preparedPage,
                       const QString &stockUnitData)
{
    PackageRow values;
    const bool alibaba = source == DataSource::Alibaba;
    // Alibaba rows take the location and price from the table row; other sources read sendCity
    // from the stock-unit data and the price from the page.
    const QString location =
        alibaba ? row.delivery
                : firstCaptureCaseSensitive(QStringLiteral("sendCity\":\"([^\"]*)"), stockUnitData);
    const SendingLocation split = splitLocation(location);
    values.province = split.province;
    values.city = split.city;
    values.categoryId =
        firstCaptureCaseSensitive(QStringLiteral("data-catid=\"([^\"]*)"), preparedPage);
    if (alibaba) {
        values.price = row.price;
    } else {
        values.price = trimText(firstCaptureCaseSensitive(
            QStringLiteral("<em class=\"tb-rmb-num\">([^<]*)"), preparedPage));
        // Removes ".00" wherever it occurs, e.g. "25.00" becomes "25".
        values.price.remove(QStringLiteral(".00"));
    }
    values.title = trimText(row.title);
    if (values.title.isEmpty())
        values.title = trimText(
            firstCaptureCaseSensitive(QStringLiteral("<title>([^-淘宝网<]*)"), preparedPage));
    values.description = row.description;
    return values;
}

QString propertyAddress(const QString &categoryId, const Config &config)
{
    // The parts are joined as they stand; categoryId is appended without encoding.
    return config.Head + config.propertyHost +
           QStringLiteral("/apitools/ajax_props.do?act=props&cid=") + categoryId;
}

QString lookupPropertyPairs(WebClient &client, PageCache *cache, const Config &config,
                            const QString &categoryId, const QString &propertyList)
{
    const QString address = propertyAddress(categoryId, config);
    // With a cache the answer goes through fetchCached; without one, every call fetches again.
    const QString answer = cache ? cache->fetchCached(client, address) : client.fetchText(address);
    return categoryPropertyPairs(answer, propertyList);
}

SaleValues saleValues(DataSource source, const QString &preparedPage, const QString &stockUnitData,
                      const QString &price, const QString &head)
{
    SaleValues values;
    const bool alibaba = source == DataSource::Alibaba;
    // Alibaba items get a fixed quantity of 100; others read old_quantity from the page, empty
    // when it is missing.
    values.quantity =
        alibaba ? QStringLiteral("100")
                : firstCaptureCaseSensitive(QStringLiteral("old_quantity=([^&]*)"), preparedPage);

    // Main pictures: the capture ends in a size suffix that the address drops.
    const QStringList mainCaptures =
        alibaba
            ? allCapturesIgnoringCase(QStringLiteral("preview\":\"([^\"]*310x310)"), preparedPage)
            : allCapturesIgnoringCase(QStringLiteral("img data-src=\"([^\"]*)"), preparedPage);
    for (qsizetype i = 0; i < mainCaptures.size(); ++i) {
        const QString &capture = mainCaptures[i];
        // The Alibaba pattern ends in "310x310", and the last 7 characters are swapped for "jpg",
        // e.g. "//a/b.310x310" gives "//a/b.jpg". For other sources the last 10 characters are
        // cut, e.g. "//a/b.jpg_50x50.jpg" gives "//a/b.jpg".
        const QString address = withScheme(alibaba ? withoutLast(capture, 7) + QStringLiteral("jpg")
                                                   : withoutLast(capture, 10),
                                           head);
        const QString name = pictureName(address, true);
        values.pictures.append({address, name + QStringLiteral(".tbi")});
        // The entry is "name:1:i:|;" with i the 0-based position, so the first main picture reads
        // name:1:0:|;.
        values.pictureList +=
            name + QStringLiteral(":1:") + QString::number(i) + QStringLiteral(":|;");
    }

    // Sale-property swatches, paired by position with the list's value attributes.
    const QString region = salePropertyRegion(preparedPage);
    const QStringList swatches =
        allCapturesIgnoringCase(QStringLiteral("style=\"background:url\\(([^\\)]*)"), region);
    const QStringList swatchValues =
        allCapturesIgnoringCase(QStringLiteral("data-value=\"([^\"]*)"), region);
    // value(j) gives an empty string when there are fewer data-value attributes than swatches,
    // leaving "name:2:0:|;" for that swatch.
    for (qsizetype j = 0; j < swatches.size(); ++j) {
        const QString address = withScheme(withoutLast(swatches[j], 10), head);
        const QString name = pictureName(address, false);
        values.pictures.append({address, name + QStringLiteral(".tbi")});
        values.pictureList +=
            name + QStringLiteral(":2:0:") + swatchValues.value(j) + QStringLiteral("|;");
    }

    // Stock-keeping units: each record runs from the brace or comma before its ";combination;"
    // key up to the next "}"; the first record, right after the opening brace, counts too.
    const QStringList records =
        allCapturesIgnoringCase(QStringLiteral("([{,]\";[^}]*)"), stockUnitData);
    for (const QString &record : records) {
        const QString stock =
            firstCaptureCaseSensitive(QStringLiteral("\"stock\":\"([^\"]*)"), record);
        const QString combination =
            firstCaptureCaseSensitive(QStringLiteral("[{,]\";([^\"]*)"), record);
        // Every unit gets the same item price. The combination keeps its trailing ';', which
        // separates the units: the record `{";1:2;":{"stock":"5"` with price 25 gives
        // "25:5::1:2;".
        values.stockUnits += price + u':' + stock + QStringLiteral("::") + combination;
    }

    QString titled = preparedPage;
    // Turns `<li data-value="X" title="Red">` into `<li data-value="X:Red">`, so the capture below
    // holds value and title together.
    titled.replace(QStringLiteral("\" title=\""), QStringLiteral(":"), Qt::CaseInsensitive);
    const QStringList items =
        allCapturesIgnoringCase(QStringLiteral("<li data-value=\"([^\"]*)"), titled);
    for (const QString &item : items)
        values.salePropertyValues += item + u';';
    return values;
}
