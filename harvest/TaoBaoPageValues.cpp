// SPDX-License-Identifier: MIT
#include "harvest/TaoBaoPageValues.h"

#include "util/CommaText.h"
#include "util/HtmlEntities.h"
#include "util/Trim.h"
#include "web/AddressScheme.h"
#include "web/Patterns.h"

#include <QRegularExpression>

namespace taobao {

namespace {

using patterns::allCapturesIgnoringCase;
using patterns::CheckedText;
using patterns::firstCaptureCaseSensitive;

// The category titles stand between the detail heading and the notice; later pages have
// neither and carry only the category id.
std::optional<QString> category(const CheckedText &checked)
{
    const QString &page = checked.text();
    const qsizetype notice = patterns::indexOfLiteral(checked, QStringLiteral("tb-notice"));
    const qsizetype heading = patterns::indexOfLiteral(checked, QStringLiteral("tb-detail-hd"));
    if (notice >= 0 && heading >= 0) {
        // From the character after the heading marker's first one up to the notice marker's.
        const QString area = heading < notice ? page.mid(heading + 1, notice - heading) : QString();
        return commaTextWrite(allCapturesIgnoringCase(QStringLiteral("title=\"([^\"]*)"), area));
    }
    const QString id = firstCaptureCaseSensitive(QStringLiteral("data-catid=\"([^\"]*)"), checked);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

bool isProtocolText(const QString &text)
{
    return text == u"https:" || text == u"http:";
}

// Pages write the description address as a choice by the browser's protocol, either way round
// and with either protocol tested; the address meant for https is the one still served.
QString descriptionAddress(const CheckedText &page, const QString &head)
{
    QString address =
        firstCaptureCaseSensitive(QStringLiteral("g_config.dynamicScript\\(\"([^\"]*)"), page);
    if (address.isEmpty() || isProtocolText(address)) {
        static const QString kOwner = QStringLiteral(R"((?:dynamicScript\(|descUrl\s*:)\s*)");
        static const QString kTest = QStringLiteral(
            R"((?:["']%1["']\s*===?\s*location\.protocol|location\.protocol\s*===?\s*["']%1["']))");
        static const QString kHttpsFirst = kOwner + kTest.arg(QStringLiteral("https:")) +
                                           QStringLiteral(R"(\s*\?\s*["']([^"']*))");
        static const QString kHttpsSecond =
            kOwner + kTest.arg(QStringLiteral("http:")) +
            QStringLiteral(R"(\s*\?\s*["'][^"']*["']\s*:\s*["']([^"']*))");
        address = firstCaptureCaseSensitive(kHttpsFirst, page);
        if (address.isEmpty())
            address = firstCaptureCaseSensitive(kHttpsSecond, page);
        if (address.isEmpty())
            address =
                firstCaptureCaseSensitive(QStringLiteral(R"(descUrl\s*:\s*["']([^"']*))"), page);
        if (isProtocolText(address))
            address.clear();
    }
    return addressWithScheme(address, head);
}

QString trimBlanksAndNoBreakSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.unicode() <= 32 || c.unicode() == 0xA0; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// One entry as the export reads it: "name:value" split at the first colon of either width.
QString propertyEntry(const QString &raw)
{
    static const QRegularExpression kTags(QStringLiteral("<[^>]*>"));
    const QString text = decodeHtmlEntities(QString(raw).remove(kTags));
    const qsizetype ascii = text.indexOf(u':');
    const qsizetype wide = text.indexOf(u'：');
    const qsizetype colon = ascii < 0 ? wide : wide < 0 ? ascii : qMin(ascii, wide);
    if (colon < 0)
        return trimBlanksAndNoBreakSpaces(text);
    return trimBlanksAndNoBreakSpaces(text.left(colon)) + u':' +
           trimBlanksAndNoBreakSpaces(text.mid(colon + 1));
}

// The attribute list runs to its own "</ul>", not to the page's last one: the lists after it
// (prices, opening hours, recommendations) are no properties.
QStringList properties(const CheckedText &page)
{
    static const QString kStart = QStringLiteral("attributes-list\">");
    const qsizetype start = patterns::indexOfLiteral(page, kStart);
    if (start < 0)
        return {};
    const qsizetype begin = start + kStart.size();
    const qsizetype end = patterns::indexOfLiteral(page, QStringLiteral("</ul>"), begin);
    if (end < 0)
        return {};
    const QString area = page.text().mid(begin, end - begin);
    // Each <li> up to its "</li>", the next <li> or the list's end; lists without <li> entries
    // are read as the text after every "\">".
    QStringList raw = allCapturesIgnoringCase(
        QStringLiteral(R"(<li(?:\s[^>]*)?>([\s\S]*?)(?=</li>|<li[\s>]|(?![\s\S])))"), area);
    if (raw.isEmpty())
        raw = allCapturesIgnoringCase(QStringLiteral("\">([^<]*)"), area);
    QStringList entries;
    for (const QString &entry : std::as_const(raw)) {
        QString value = propertyEntry(entry);
        if (!value.isEmpty())
            entries.append(std::move(value));
    }
    return entries;
}

} // namespace

PageValues pageValues(const QString &text, const QString &head)
{
    // Checked once here rather than by every pattern run over the whole page.
    const CheckedText page(text);
    PageValues values;
    values.title =
        trimText(firstCaptureCaseSensitive(QStringLiteral("<title>([^-淘宝网<]*)"), page));
    values.category = category(page);
    values.price = trimText(
        firstCaptureCaseSensitive(QStringLiteral("<em class=\"tb-rmb-num\">([^<]*)"), page));
    values.descriptionAddress = descriptionAddress(page, head);
    values.properties = properties(page);
    return values;
}

QString detailDataAddress(const QString &page, const QString &head)
{
    QString address = firstCaptureCaseSensitive(QStringLiteral("\"wholeSibUrl\":\"([^\"]*)"), page);
    if (address.isEmpty())
        address =
            firstCaptureCaseSensitive(QStringLiteral(R"(wholeSibUrl\s*:\s*["']([^"']*))"), page);
    return addressWithScheme(address, head);
}

} // namespace taobao
