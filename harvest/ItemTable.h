// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// The table of harvested items: one row of text cells per item, row 0 holding the captions.
// Written from the UI thread and from worker threads; every operation takes the one lock, and
// AppendItemRow and SetAttributeCell are atomic as wholes. Listeners are told of changes after
// the lock is released, on the thread that made the change; the window's adapter connects with
// queued connections and follows the table on the UI thread.
//
// Rows move when rows above them are deleted. A worker that fills a row it appended addresses
// it through the row's key (rowKey), which never changes and is never reused, so its late
// writes land in its own item's row or, when that row was deleted, nowhere.
class ItemTable : public QObject
{
    Q_OBJECT

public:
    enum Column {
        ColNo = 0,
        ColSelect = 1,
        ColTitle = 2,
        ColCategory = 3,
        ColPrice = 4,
        ColDelivery = 5,
        ColDescription = 6,
        ColHtml = 7,
        ColProperties = 8,
        ColLink = 9,
        ColEditedDescription = 10,
        ColWatermark = 11,
        FixedColumns = 12
    };
    static constexpr int kHiddenWidth = -1;
    static constexpr int kAttributeWidth = 64;

    explicit ItemTable(QObject *parent = nullptr);

    // Reset: every cell cleared, 12 columns, the header row alone, captions and widths set.
    void InitItemTable();
    void SetItemTableColWidths();
    // Adds one data row at the end, numbered and selected; returns its row number.
    int AppendItemRow();

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    int rowCount() const;
    int colCount() const;
    // Width of a column for the view: -1 for a hidden column.
    int colWidth(int col) const;

    // Writes the value into column 12 + i, naming (and widening to) the column when no header
    // cell holds the name yet, letter case ignored.
    void SetAttributeCell(int row, int i, const QString &name, const QString &value);
    // Data rows whose column 1 is non-empty, in row order.
    QList<int> selectedRows() const;
    // Deletes data row r and renumbers the rows below; r < 1 or beyond the table does nothing.
    void StringGridDel(int row);

    // Stable identity of a row (0 for no row); the current row number of a key, or -1 when the
    // row is gone.
    quint64 rowKey(int row) const;
    int rowOfKey(quint64 key) const;
    // Cell writes addressed by key: dropped when the row is gone. True when written.
    bool setCellOfKey(quint64 key, int col, const QString &text);
    bool setAttributeCellOfKey(quint64 key, int i, const QString &name, const QString &value);

    // All rows (header included) as they stand, and their wholesale replacement (restore of a
    // saved table). Short rows read as empty cells; the column count is the longest row's.
    QList<QStringList> snapshot() const;
    void replaceAll(const QList<QStringList> &rows, int colCount);

signals:
    void rowsAppended(int first, int last);
    void cellChanged(int col, int row);
    void rowRemoved(int row);
    void columnsChanged(int colCount);
    void tableReset();

private:
    // ... implementation owned by harvest/ItemTable.cpp
    mutable QMutex m_mutex;
};
