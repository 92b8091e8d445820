// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The one format in which the program keeps a list of texts in a single text (item table
// columns 3 and 8, the saved link list, the province table).
//
// Writing: an empty list gives the empty text, a list of one empty entry gives "\"\"";
// otherwise entries are joined with ",", and an entry holding a double quote, a comma or any
// character of code 32 or below is enclosed in double quotes with inner quotes doubled.
QString commaTextWrite(const QStringList &entries);

// Reading: characters of code 32 or below between entries are skipped; a quoted entry runs to its
// matching closing quote; any other entry runs to the next comma or character of code 32 or
// below; a comma at the very end adds an empty last entry.
QStringList commaTextRead(const QString &text);
