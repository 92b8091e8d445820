// SPDX-License-Identifier: MIT
#include "tests/support/PackageReader.h"

std::optional<QStringList> packageLines(const QByteArray &bytes)
{
    // An odd byte count cannot hold whole UTF-16 code units, and the FF FE mark must lead, so
    // anything else is rejected before decoding.
    if (bytes.size() % 2 != 0 || !bytes.startsWith("\xFF\xFE"))
        return std::nullopt;
    QString text;
    for (qsizetype i = 2; i < bytes.size(); i += 2)
        text += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    // Text after the mark that is empty or lacks a final line feed fails here, so a file holding
    // only FF FE gives nothing.
    if (text.contains(u'\r') || !text.endsWith(u'\n'))
        return std::nullopt;
    QStringList lines = text.split(u'\n');
    // Splitting "a\nb\n" yields "a", "b" and a trailing empty string, which is dropped.
    lines.removeLast();
    return lines;
}

std::optional<QStringList> readFields(const QString &line)
{
    QStringList fields;
    qsizetype i = 0;
    while (true) {
        QString field;
        if (i < line.size() && line[i] == u'"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
            // After a closing quote only a tab or the line's end may follow, so "ab"c is rejected.
            if (i < line.size() && line[i] != u'\t')
                return std::nullopt;
        } else {
            while (i < line.size() && line[i] != u'\t')
                field += line[i++];
        }
        fields.append(field);
        if (i >= line.size())
            return fields;
        // Steps over the tab; a trailing tab gives one more empty field, so "a\t" yields "a" and
        // "".
        ++i;
    }
}
