// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

// The table of harvested items: one row of text cells per item, row 0 holding the captions.
// Written from the UI thread and from worker threads; every operation takes the one lock, and
// AppendItemRow and setAttributeCell are atomic as wholes. Listeners are told of changes after
// the lock is released, on the thread that made the change; the window's adapter connects with
// queued connections and follows the table on the UI thread.
//
// Rows move when rows above them are deleted. A worker that fills a row it appended addresses
// it through the row's key (rowKey, or appendRow's result), which never changes and is never
// reused, so its late writes land in its own item's row or, when that row was deleted, nowhere.
//
// Cells exist only inside the table: a write to a row or column the table does not have is
// dropped, and so are cells beyond the column count when rows are restored. setAttributeCell
// is the one operation that grows the table's width: when its name is already a header but the
// table is narrower than column 12 + i, the table is widened (the new header cells stay empty)
// so that the value is shown and saved rather than lost.
//
// Signals are emitted in the order of the changes they report, so that a listener that follows
// the table through queued connections sees a consistent sequence. Do not connect with
// Qt::BlockingQueuedConnection: a change waits for its signals to be delivered.
class ItemTable : public QObject
{
    Q_OBJECT

public:
    enum Column
    {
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
    void resetTable();
    void setDefaultColumnWidths();
    // Adds one data row at the end, numbered and selected; gives its row number and its key,
    // taken in the same step: a worker that fills the row it appended must use the key, since
    // the row number can change before it asks again.
    struct AppendedRow
    {
        int row;
        quint64 key;
    };
    AppendedRow appendRow();

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    int rowCount() const;
    int colCount() const;
    // Width of a column for the view: -1 for a hidden column.
    int colWidth(int col) const;

    // Writes the value into column 12 + i, naming (and widening to) the column when no header
    // cell holds the name yet, letter case ignored.
    void setAttributeCell(int row, int i, const QString &name, const QString &value);
    // The selection column: a new row gets kSelectedMark, and a row counts as selected while
    // its cell holds any text (a restored table may hold other marks).
    static inline const QString kSelectedMark = QStringLiteral(" ");
    static bool isSelectionMark(const QString &cell) { return !cell.isEmpty(); }
    bool isRowSelected(int row) const { return isSelectionMark(cell(ColSelect, row)); }
    void setRowSelected(int row, bool selected)
    {
        setCell(ColSelect, row, selected ? kSelectedMark : QString());
    }
    // Selected data rows, in row order.
    QList<int> selectedRows() const;
    // The keys of the selected data rows, in row order, taken in one step.
    QList<quint64> selectedRowKeys() const;
    // Deletes data row r and renumbers the rows below; r < 1 or beyond the table does nothing.
    void removeRow(int row);

    // Stable identity of a row (0 for no row); the current row number of a key, or -1 when the
    // row is gone.
    quint64 rowKey(int row) const;
    int rowOfKey(quint64 key) const;
    // The cell of a row given by key; the empty text when the row is gone.
    QString cellOfKey(quint64 key, int col) const;
    // Cell writes addressed by key: dropped when the row is gone. True when written.
    bool setCellOfKey(quint64 key, int col, const QString &text);
    // Written only while the cell still holds expected, so that a worker's rewrite of a text it
    // read earlier never replaces what the user has saved meanwhile. True when written.
    bool replaceCellOfKey(quint64 key, int col, const QString &expected, const QString &text);
    bool setAttributeCellOfKey(quint64 key, int i, const QString &name, const QString &value);

    // No page can widen the table past this many attribute columns.
    static constexpr int kMaxAttributeColumns = 200;
    // Writes value into the attribute column whose header holds name, letter case ignored, so
    // that one column holds one property for every row. A name no attribute header holds yet
    // gets a new column at the end, while the table has fewer than kMaxAttributeColumns of
    // them; the empty name gets none. True when written.
    bool setNamedAttributeOfKey(quint64 key, const QString &name, const QString &value);

    // All rows (header included) as they stand, each with colCount() entries, and their
    // wholesale replacement (restore of a saved table): the table gets the given rows (at least
    // the header row) and column count; short rows read as empty cells, cells beyond colCount
    // are dropped. Widths and sequence numbers are left as they are; every row gets a new key.
    QList<QStringList> snapshot() const;
    void replaceAll(const QList<QStringList> &rows, int colCount);

signals:
    void rowsAppended(int first, int last);
    void cellChanged(int col, int row);
    // The row is gone and every row below it moved up one place, with its new row number
    // written into column 0.
    void rowRemoved(int row);
    // The column count or the widths changed.
    void columnsChanged(int colCount);
    // Everything may have changed (resetTable, replaceAll).
    void tableReset();

private:
    struct Row
    {
        quint64 key = 0;
        QList<QString> cells; // may be shorter than the column count
    };

    // Callers hold m_mutex.
    void resetLocked();
    // Makes the header row as wide as the table and counts its names afresh.
    void rebuildHeaderNamesLocked();
    bool isHeaderNameLocked(const QString &name) const;
    // The first attribute column whose header holds name (letter case folded), or -1.
    int attributeColumnLocked(const QString &foldedName);
    int rowOfKeyLocked(quint64 key) const;
    void writeLocked(int col, int row, const QString &text);
    // The write of setCellOfKey and replaceCellOfKey; with expected, only over that text.
    bool writeCellOfKey(quint64 key, int col, const QString *expected, const QString &text);
    struct AttributeWrite
    {
        int widenedTo = 0; // the new column count when the table was widened
        bool headerWritten = false;
    };
    AttributeWrite setAttributeLocked(int row, int i, const QString &name, const QString &value);
    void emitAttributeWrite(const AttributeWrite &w, int row, int i);

    // Held by every change from before it takes m_mutex until its signals are out, so signals
    // leave in the order of the changes; recursive so that a directly connected listener may
    // change the table again.
    QRecursiveMutex m_order;
    mutable QMutex m_mutex;
    QList<Row> m_rows; // keys strictly increasing with the row number; row 0 has m_colCount cells
    int m_colCount = FixedColumns;
    // How many header cells hold each name, letter case folded: a page with thousands of
    // properties looks each one up here instead of scanning the header under the lock.
    QHash<QString, int> m_headerNames;
    // Attribute column of each header name, folded; rebuilt on first use after a header change
    // that did not come through setNamedAttributeOfKey.
    QHash<QString, int> m_attributeColumns;
    bool m_attributeColumnsValid = false;
    QList<int> m_widths;
    quint64 m_nextKey = 1;
};
