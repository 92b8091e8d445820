// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class ItemTable;

// The item table as the command line prints it, for people and for scripts.

// One line per data row: number, selected (1/0), title, category, price, delivery, link,
// separated by tabs. Tabs and line breaks inside a cell become blanks so that a row stays one
// line of seven fields. UTF-8.
QByteArray itemTableTsv(const ItemTable &table);

// A JSON array with one object per data row and exactly the keys row, selected, title,
// category, price, delivery, description, localDescription, properties ([{name, value}] in
// page order), link, watermark. UTF-8, one row object per line.
QByteArray itemTableJson(const ItemTable &table);
