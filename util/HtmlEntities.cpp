// SPDX-License-Identifier: MIT
#include "util/HtmlEntities.h"

#include <optional>

namespace {

std::optional<char32_t> namedEntity(QStringView name)
{
    static constexpr struct
    {
        const char16_t *name;
        char32_t character;
    } kNamed[] = {
        {u"nbsp", 0xA0}, {u"amp", u'&'},   {u"lt", u'<'},  {u"gt", u'>'},
        {u"quot", u'"'}, {u"apos", u'\''}, {u"yen", 0xA5},
    };
    for (const auto &entry : kNamed) {
        // Names match case-insensitively, so "&AMP;" and "&Amp;" both decode to "&".
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.character;
    }
    return std::nullopt;
}

std::optional<char32_t> numericEntity(QStringView digits)
{
    bool ok = false;
    const bool hex = digits.startsWith(u'x') || digits.startsWith(u'X');
    // A lone "x" leaves mid(1) empty and fails ok; "x41" and "65" give 0x41 and 65, both "A".
    const uint code = hex ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    // No character for nothing, for surrogates or beyond Unicode.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

} // namespace

QString decodeHtmlEntities(const QString &text)
{
    // Text without "&" is returned as it stands.
    if (!text.contains(u'&'))
        return text;
    // References are short; a longer run to the ";" is no reference.
    constexpr qsizetype kLongestReference = 10;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype from = 0;
    // Scanning resumes after a decoded reference or just past an unusable "&", so decoded output
    // is never scanned again: "&amp;lt;" gives "&lt;", not "<".
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', from)) {
        decoded += QStringView(text).mid(from, amp - from);
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        std::optional<char32_t> character;
        // semicolon > amp + 1 refuses "&;"; the distance limit allows a body of at most 9
        // characters, e.g. "&#x10FFFF;" has a body of 8.
        if (semicolon > amp + 1 && semicolon - amp <= kLongestReference) {
            const QStringView body = QStringView(text).mid(amp + 1, semicolon - amp - 1);
            character = body.startsWith(u'#') ? numericEntity(body.mid(1)) : namedEntity(body);
        }
        if (character) {
            // fromUcs4 turns a code above 0xFFFF into a surrogate pair.
            decoded += QString::fromUcs4(&*character, 1);
            from = semicolon + 1;
        } else {
            // An unknown or invalid reference keeps its "&", and the rest is copied as text, so
            // "&foo;" stays as it is.
            decoded += u'&';
            from = amp + 1;
        }
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}
