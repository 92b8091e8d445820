// SPDX-License-Identifier: MIT
#pragma once

#include "storage/FileIO.h"

#include <QByteArray>
#include <QString>

class ItemTable;

// The item table file (see SettingsFile.h for what the state files share): the table as compact
// JSON in code page 936, enciphered with "qvtm".
inline const QString kItemTableFileName = QStringLiteral("grid.db");

// Writes every cell of the table, the header row included.
StateResult saveItemTableFile(const ItemTable &table, const QString &path);
// Restores the table from the file: as many rows as the file holds (at least two: the header
// and one more), as many columns as the first row has members (never fewer than the fixed
// ones). Any failure (no file, a file that does not match its digest, a damaged file, a foreign
// password, text that is not a JSON array of objects) gives the error and leaves the table as
// it was.
StateResult loadItemTableFile(ItemTable &table, const QString &path);
// The same from the file's bytes, which it lets go as soon as they are deciphered. True when
// the table was restored.
bool restoreItemTable(ItemTable &table, QByteArray fileBytes);
