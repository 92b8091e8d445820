// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The lines of a title file: a byte-order mark selects UTF-8 or UTF-16 (either byte order);
// without one the bytes are UTF-8 when they are valid UTF-8, else code page 936. Lines end at a
// carriage return, a line feed or the pair of them; a final line break adds no empty line; lines
// are kept exactly as read.
struct TitleFile
{
    QStringList lines;
    // Why the file could not be read, for the user; empty on success.
    QString error;

    static TitleFile read(const QString &path);
    static QStringList splitLines(const QString &text);
};
