// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ItemTable;

// Steps the item harvesters share.

// A fetched text that stands for no page: empty, or the web client's failure text.
bool isFailedFetch(const QString &text);

// A script's text as a script reader takes it: a backslash right before a line end continues
// the string on the next line, and both disappear.
QString withoutLineContinuations(const QString &script);

// The description script's reply cut to the description: its line continuations removed, then
// without its first 10 and its last 3 characters (the script's wrapping), the empty text when it is
// no longer than that. No value when the fetch failed, so the row keeps what it had.
std::optional<QString> descriptionOfReply(const QString &reply);

// Spreads a row's property entries ("name:value") over the attribute columns: entry i goes to
// column 12 + i under its name. An entry without a colon has the empty name and is its own
// value. The row is addressed by key, so a row deleted meanwhile is left alone.
void writeAttributeColumns(ItemTable &table, quint64 key, const QStringList &properties);
