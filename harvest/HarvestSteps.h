// SPDX-License-Identifier: MIT
#pragma once

#include <QSet>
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

// Spreads a row's property entries ("name:value") over the attribute columns: each value goes
// into the column of its name, a new name getting a new column while the table has room. An
// entry without a colon, or with the empty name, gets no column (it stays in the properties
// cell). The row is addressed by key, so a row deleted meanwhile is left alone.
void writeAttributeColumns(ItemTable &table, quint64 key, const QStringList &properties);

// What identifies the item a link leads to: the item id of a Taobao link ("id=" parameter) or
// of a 1688 offer link ("/offer/<digits>"), else the link itself, trimmed.
QString itemKeyOfLink(const QString &link);
// The item keys of every data row's link.
QSet<QString> itemKeysInTable(const ItemTable &table);

// Run log lines of one link.
QString harvestedLinkLine(const QString &link);
QString skippedLinkLine(const QString &link);

// Why a fetched item page yields no row, in words for the run log; empty when it yields one.
// holdsItem: whether the page shows an item of the marketplace's layout.
QString itemPageFailure(const QString &page, const QString &fetchFailure, bool holdsItem);

// The counts of one harvest run, and its summary for the status bar.
struct RunTally
{
    int harvested = 0;
    int failed = 0;
    int skipped = 0;
    bool stopped = false;
    QString summary() const;
};
