// SPDX-License-Identifier: MIT
#include "util/CommaText.h"

namespace {

// Codes 1 to 32 are the format's blanks. Code 0 is treated as one too: an entry cannot start
// at it (the reader would stand still on it), so the writer quotes it and the reader skips it
// between entries.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

bool needsQuotes(const QString &entry)
{
    for (QChar c : entry) {
        if (c == u'"' || c == u',' || isBlank(c))
            return true;
    }
    return false;
}

} // namespace

QString commaTextWrite(const QStringList &entries)
{
    // Without this case a list of one empty entry would write the empty text, which reads back as
    // an empty list.
    if (entries.size() == 1 && entries.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += u',';
        const QString &entry = entries.at(i);
        // Example: the entry a"b,c is written as "a""b,c".
        if (needsQuotes(entry)) {
            out += u'"';
            for (QChar c : entry) {
                if (c == u'"')
                    out += u'"';
                out += c;
            }
            out += u'"';
        } else {
            out += entry;
        }
    }
    return out;
}

QStringList commaTextRead(const QString &text)
{
    QStringList entries;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    // Leading blanks are skipped first, so a text of only blanks reads as an empty list.
    skipBlanks();
    while (i < n) {
        QString entry;
        if (text.at(i) == u'"') {
            ++i;
            // An unclosed quote runs to the end of the text and still yields its entry.
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) != u',' && text.at(i).unicode() > 32)
                ++i;
            entry = text.mid(start, i - start);
        }
        entries.append(entry);
        // When no comma follows, the next character starts a new entry, so "a b" reads as the two
        // entries a and b.
        skipBlanks();
        if (i < n && text.at(i) == u',') {
            ++i;
            // Example: "a," reads as a and an empty entry; "a,,b" reads as a, empty, b, because
            // the unquoted branch stops at once at the second comma.
            if (i == n) {
                entries.append(QString());
                break;
            }
            skipBlanks();
        }
    }
    return entries;
}
