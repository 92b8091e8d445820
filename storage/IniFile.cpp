// SPDX-License-Identifier: MIT
#include "storage/IniFile.h"

#include "util/CodePage936.h"

namespace {

// A leading '[' after blanks is enough to make a header; no closing ']' is needed.
bool isSectionHeader(QStringView line)
{
    return line.trimmed().startsWith(u'[');
}

// Called on header lines only, which hold at least the '['. "[ Main ]x" names "Main"; without a
// ']' the name runs to the line's end.
QStringView sectionName(QStringView line)
{
    QStringView name = line.trimmed().sliced(1);
    const qsizetype close = name.indexOf(u']');
    return (close < 0 ? name : name.first(close)).trimmed();
}

// The name of a "name=value" line; empty for any other line.
QStringView keyName(QStringView line)
{
    // Splits at the first '=', so a value may itself hold '='.
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QStringView() : line.first(equals).trimmed();
}

// An empty name never matches, so "=value" lines and "[]" headers are never found, nor is an empty
// section or key.
bool sameName(QStringView a, QStringView b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Both ends must be the same quote character, and a lone quote is not a quoted value.
bool isQuoted(QStringView value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
           value.back() == value.front();
}

} // namespace

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile file;
    const QString text = fromCodePage936(bytes.toByteArray());
    // One trailing '\r' is dropped per line, so both CRLF and LF files read; toBytes always writes
    // CRLF.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        file.m_lines.append(line.toString());
    }
    // A final line break ends the last line; it does not start another one.
    if (!file.m_lines.isEmpty() && file.m_lines.last().isEmpty())
        file.m_lines.removeLast();
    return file;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    return toCodePage936(text);
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const qsizetype header = sectionLine(section);
    const qsizetype line = header < 0 ? -1 : keyLine(header, key);
    if (line < 0)
        return std::nullopt;
    // keyLine found this line by its '=', so the index is never -1 here.
    QStringView value = QStringView(m_lines[line]).sliced(m_lines[line].indexOf(u'=') + 1);
    value = value.trimmed();
    if (isQuoted(value))
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString written = value;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] == u'\r' || written[i] == u'\n') {
            written.truncate(i);
            break;
        }
    }
    // The reader takes off one pair of quotes; a quoted value gets a pair more to keep its own.
    if (isQuoted(written))
        written = u'"' + written + u'"';
    const QString line = key + u'=' + written;

    qsizetype header = sectionLine(section);
    if (header < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    const qsizetype existing = keyLine(header, key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return;
    }
    // A new key goes after the section's last non-blank line, so blank lines before the next
    // header stay below it; header + 1 keeps it under the header.
    qsizetype end = sectionEnd(header);
    while (end > header + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, line);
}

// The first matching header wins; later sections of the same name are never read or written.
qsizetype IniFile::sectionLine(QStringView section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (isSectionHeader(m_lines[i]) && sameName(sectionName(m_lines[i]), section))
            return i;
    }
    return -1;
}

// A section runs to the next header or to the end of the text.
qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && !isSectionHeader(m_lines[end]))
        ++end;
    return end;
}

qsizetype IniFile::keyLine(qsizetype header, QStringView key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (sameName(keyName(m_lines[i]), key))
            return i;
    }
    return -1;
}
