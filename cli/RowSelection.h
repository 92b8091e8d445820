// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// The rows a selection names: "all", "none", or row numbers and ranges such as "1,3-7".
struct RowSelection
{
    // Every data row of 1..rowCount is either in rows (to be selected) or not.
    QList<int> rows;
    // Empty when the text was understood; otherwise why not, for the user.
    QString error;
};

// rowCount: the number of data rows; a row beyond it is an error, not silently ignored.
RowSelection parseRowSelection(const QString &text, int rowCount);
