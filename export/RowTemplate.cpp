// SPDX-License-Identifier: MIT
#include "export/RowTemplate.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

struct Placeholder
{
    QLatin1StringView name;
    QString PackageRow::*value;
};

const std::array<Placeholder, 13> kPlaceholders = {{
    {QLatin1StringView("k_title"), &PackageRow::title},
    {QLatin1StringView("k_id"), &PackageRow::categoryId},
    {QLatin1StringView("k_price"), &PackageRow::price},
    {QLatin1StringView("k_province"), &PackageRow::province},
    {QLatin1StringView("k_city"), &PackageRow::city},
    {QLatin1StringView("k_qty"), &PackageRow::quantity},
    {QLatin1StringView("k_desc"), &PackageRow::description},
    {QLatin1StringView("k_goods_prop"), &PackageRow::propertyPairs},
    {QLatin1StringView("k_pic"), &PackageRow::pictures},
    {QLatin1StringView("k_sell_prop"), &PackageRow::stockUnits},
    {QLatin1StringView("k_user_input_id"), &PackageRow::userInputIds},
    {QLatin1StringView("k_user_input_desc"), &PackageRow::userInputValues},
    {QLatin1StringView("k1_sell_prop_desc"), &PackageRow::salePropertyValues},
}};

// All placeholder names as one alternation, longest first, so that a name that begins another
// never cuts the longer one short.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern = [] {
        std::array<QString, kPlaceholders.size()> names;
        std::transform(kPlaceholders.begin(), kPlaceholders.end(), names.begin(),
                       [](const Placeholder &p) { return QString(p.name); });
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return QRegularExpression(QStringList(names.begin(), names.end()).join(u'|'));
    }();
    return pattern;
}

QString PackageRow::*memberOf(QStringView name)
{
    for (const Placeholder &placeholder : kPlaceholders) {
        if (placeholder.name == name)
            return placeholder.value;
    }
    return nullptr;
}

// Appends text with line breaks dropped, tabs as blanks and, when asked, quotes doubled. The
// characters are written straight into room made for the longest outcome: descriptions are
// tens of kilobytes, and a package holds hundreds of them.
void appendSafe(QStringView text, bool doubleQuotes, QString &out)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * (doubleQuotes ? 2 : 1));
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *end = begin;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c > u'"') { // past every character that needs care: the common case
            *end++ = c;
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c == u'\t') {
            *end++ = u' ';
            continue;
        }
        if (c == u'"' && doubleQuotes)
            *end++ = u'"';
        *end++ = c;
    }
    out.truncate(start + (end - begin));
}

} // namespace

RowTemplate::RowTemplate(const QString &text)
{
    const QStringList fieldTexts = text.split(u',');
    m_fields.reserve(fieldTexts.size());
    for (const QString &fieldText : fieldTexts) {
        Field field;
        field.quoted =
            fieldText.size() >= 2 && fieldText.startsWith(u'"') && fieldText.endsWith(u'"');
        qsizetype done = 0;
        QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(fieldText);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedStart() > done)
                field.segments.append({fieldText.mid(done, match.capturedStart() - done)});
            field.segments.append({{}, memberOf(match.capturedView())});
            done = match.capturedEnd();
        }
        if (done < fieldText.size())
            field.segments.append({fieldText.mid(done)});
        m_fields.append(field);
    }
}

void RowTemplate::appendField(const Field &field, const PackageRow &row, QString &out) const
{
    // An unquoted field gets quotes of its own once a value would put a double quote into it:
    // a reader would otherwise take a leading quote for the start of a quoted field.
    const bool quoteHere =
        !field.quoted &&
        std::any_of(field.segments.begin(), field.segments.end(), [&row](const Segment &segment) {
            return segment.value && (row.*segment.value).contains(u'"');
        });
    if (quoteHere)
        out += u'"';
    for (const Segment &segment : field.segments) {
        if (segment.value)
            appendSafe(row.*segment.value, field.quoted || quoteHere, out);
        else
            appendSafe(segment.literal, quoteHere, out);
    }
    if (quoteHere)
        out += u'"';
}

void RowTemplate::appendLine(const PackageRow &row, QString &out) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += u'\t';
        appendField(m_fields[i], row, out);
    }
}

qsizetype RowTemplate::longestLine(const PackageRow &row) const
{
    // Each field at most doubles (quotes doubled), plus its own two quotes and its tab.
    qsizetype length = 0;
    for (const Field &field : m_fields) {
        for (const Segment &segment : field.segments)
            length += 2 * (segment.value ? (row.*segment.value).size() : segment.literal.size());
        length += 3;
    }
    return length;
}
