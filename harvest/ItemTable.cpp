// SPDX-License-Identifier: MIT
#include "harvest/ItemTable.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// One caption per fixed column, in column order; resetLocked copies them into the header row.
const QString kCaptions[ItemTable::FixedColumns] = {
    QStringLiteral("序号"),     QStringLiteral("选择"),         QStringLiteral("商品名称"),
    QStringLiteral("商品分类"), QStringLiteral("价格"),         QStringLiteral("配送方式"),
    QStringLiteral("商品详情"), QStringLiteral("html"),         QStringLiteral("宝贝属性"),
    QStringLiteral("宝贝连接"), QStringLiteral("商品详情本地"), QStringLiteral("图片水印"),
};

// Default widths per fixed column, copied into m_widths on reset and by setDefaultColumnWidths;
// colWidth gives kAttributeWidth for any column past them.
constexpr int kWidths[ItemTable::FixedColumns] = {35, 35, 350, 100, 100, 80,
                                                  -1, -1, -1,  -1,  -1,  100};

} // namespace

ItemTable::ItemTable(QObject *parent) : QObject(parent)
{
    // resetLocked expects m_mutex to be held, even here in the constructor.
    QMutexLocker lock(&m_mutex);
    resetLocked();
}

void ItemTable::resetLocked()
{
    Row header;
    // The header also takes a key. m_nextKey is not rewound here, so keys keep rising across
    // resets. That keeps m_rows sorted by key for rowOfKeyLocked, and keys of rows from before a
    // reset no longer match any row.
    header.key = m_nextKey++;
    header.cells.reserve(FixedColumns);
    for (const QString &caption : kCaptions)
        header.cells.append(caption);
    m_rows.clear();
    m_rows.append(header);
    m_colCount = FixedColumns;
    m_widths = QList<int>(std::begin(kWidths), std::end(kWidths));
    rebuildHeaderNamesLocked();
}

void ItemTable::rebuildHeaderNamesLocked()
{
    // The header is cut or padded with empty cells to m_colCount before counting, so every header
    // column is counted.
    QList<QString> &header = m_rows.first().cells;
    header.resize(m_colCount);
    m_headerNames.clear();
    for (const QString &name : std::as_const(header))
        ++m_headerNames[name.toCaseFolded()];
    // The attribute column map is only rebuilt when it is next looked up.
    m_attributeColumnsValid = false;
}

int ItemTable::attributeColumnLocked(const QString &foldedName)
{
    if (!m_attributeColumnsValid) {
        m_attributeColumns.clear();
        const QList<QString> &header = m_rows.first().cells;
        // The scan runs right to left and insert overwrites, so among duplicate names the leftmost
        // column wins. Example: "颜色" at columns 15 and 12 inserts 15 first, then 12.
        for (int col = int(header.size()) - 1; col >= FixedColumns; --col)
            m_attributeColumns.insert(header.at(col).toCaseFolded(), col);
        m_attributeColumnsValid = true;
    }
    // Gives -1 when no attribute column has the name. Fixed columns are never searched, so an
    // attribute named like a fixed caption still gets its own column.
    return m_attributeColumns.value(foldedName, -1);
}

bool ItemTable::isHeaderNameLocked(const QString &name) const
{
    // Folding each character alone is exactly the comparison with letter case ignored.
    return m_headerNames.value(name.toCaseFolded()) > 0;
}

void ItemTable::resetTable()
{
    // m_order is held across both the change and its signal, so signals from concurrent writers
    // arrive in the order of their writes. m_mutex is released before emitting, so connected slots
    // can call readers such as cell(), which lock m_mutex themselves.
    QMutexLocker order(&m_order);
    {
        QMutexLocker lock(&m_mutex);
        resetLocked();
    }
    emit tableReset();
}

void ItemTable::setDefaultColumnWidths()
{
    QMutexLocker order(&m_order);
    int cols;
    {
        QMutexLocker lock(&m_mutex);
        m_widths = QList<int>(std::begin(kWidths), std::end(kWidths));
        // The column count is read under the lock, so the signal carries the value that matched
        // the widths.
        cols = m_colCount;
    }
    emit columnsChanged(cols);
}

ItemTable::AppendedRow ItemTable::appendRow()
{
    QMutexLocker order(&m_order);
    AppendedRow appended;
    {
        QMutexLocker lock(&m_mutex);
        // n is both the new row's index and its number: with the header and 3 data rows, n is 4
        // and ColNo holds "4".
        const int n = int(m_rows.size());
        Row row;
        row.key = m_nextKey++;
        // Only two cells are stored; cells further right read as empty through value() until
        // written.
        row.cells = {QString::number(n), kSelectedMark};
        m_rows.append(row);
        appended = {n, row.key};
    }
    emit rowsAppended(appended.row, appended.row);
    return appended;
}

QString ItemTable::cell(int col, int row) const
{
    QMutexLocker lock(&m_mutex);
    // Out-of-range coordinates give the empty text instead of failing.
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_colCount)
        return QString();
    return m_rows.at(row).cells.value(col);
}

void ItemTable::writeLocked(int col, int row, const QString &text)
{
    QList<QString> &cells = m_rows[row].cells;
    // Data rows are often shorter than the table. When row 0 grows, its new cells are counted
    // under the empty name, so the decrement below always finds the old name.
    if (cells.size() <= col) {
        if (row == 0)
            m_headerNames[QString()] += int(col + 1 - cells.size());
        cells.resize(col + 1);
    }
    if (row == 0) {
        // Renaming an attribute column's header makes the cached name-to-column map stale.
        if (col >= FixedColumns)
            m_attributeColumnsValid = false;
        // This needs every header cell to be counted in m_headerNames, which this function and
        // rebuildHeaderNamesLocked maintain. A count that drops to 0 is erased, so
        // isHeaderNameLocked sees only names still in use.
        auto old = m_headerNames.find(cells.at(col).toCaseFolded());
        if (--*old == 0)
            m_headerNames.erase(old);
        ++m_headerNames[text.toCaseFolded()];
    }
    cells[col] = text;
}

void ItemTable::setCell(int col, int row, const QString &text)
{
    QMutexLocker order(&m_order);
    {
        QMutexLocker lock(&m_mutex);
        // setCell never widens the table: columns at or past m_colCount are ignored.
        if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_colCount)
            return;
        writeLocked(col, row, text);
    }
    emit cellChanged(col, row);
}

int ItemTable::rowCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_rows.size());
}

int ItemTable::colCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_colCount;
}

int ItemTable::colWidth(int col) const
{
    QMutexLocker lock(&m_mutex);
    if (col < 0)
        return 0;
    return col < m_widths.size() ? m_widths.at(col) : kAttributeWidth;
}

ItemTable::AttributeWrite ItemTable::setAttributeLocked(int row, int i, const QString &name,
                                                        const QString &value)
{
    AttributeWrite w;
    // i is the index among attribute columns: i = 0 is the first column after the fixed ones.
    const int col = FixedColumns + i;
    // Every header cell counts, the empty ones inside the table included.
    const bool named = isHeaderNameLocked(name);
    // Widening can skip columns. Example: i = 3 on a table without attribute columns widens it by
    // 4, leaving 3 empty header cells, which are counted under the empty name.
    if (m_colCount < col + 1) {
        m_headerNames[QString()] += col + 1 - m_colCount;
        m_colCount = col + 1;
        m_rows.first().cells.resize(m_colCount);
        w.widenedTo = m_colCount;
    }
    // The header cell is written only when no header cell anywhere carries the name, ignoring
    // case. If the name already sits in another column, this header cell is left as it was. named
    // is computed before widening, so the new empty cells do not affect it.
    if (!named) {
        writeLocked(col, 0, name);
        w.headerWritten = true;
    }
    writeLocked(col, row, value);
    return w;
}

void ItemTable::emitAttributeWrite(const AttributeWrite &w, int row, int i)
{
    const int col = FixedColumns + i;
    // Emission order is width change first, then the header cell, then the data cell.
    if (w.widenedTo > 0)
        emit columnsChanged(w.widenedTo);
    if (w.headerWritten)
        emit cellChanged(col, 0);
    emit cellChanged(col, row);
}

void ItemTable::setAttributeCell(int row, int i, const QString &name, const QString &value)
{
    QMutexLocker order(&m_order);
    AttributeWrite w;
    {
        QMutexLocker lock(&m_mutex);
        // Only i < 0 is refused here; this path does not apply kMaxAttributeColumns.
        if (row < 0 || row >= m_rows.size() || i < 0)
            return;
        w = setAttributeLocked(row, i, name, value);
    }
    emitAttributeWrite(w, row, i);
}

QList<int> ItemTable::selectedRows() const
{
    QMutexLocker lock(&m_mutex);
    QList<int> rows;
    // Row 0 is the header and is never reported as selected.
    for (int r = 1; r < m_rows.size(); ++r) {
        if (isSelectionMark(m_rows.at(r).cells.value(ColSelect)))
            rows.append(r);
    }
    return rows;
}

QList<quint64> ItemTable::selectedRowKeys() const
{
    QMutexLocker lock(&m_mutex);
    QList<quint64> keys;
    for (int r = 1; r < m_rows.size(); ++r) {
        if (isSelectionMark(m_rows.at(r).cells.value(ColSelect)))
            keys.append(m_rows.at(r).key);
    }
    return keys;
}

void ItemTable::removeRow(int row)
{
    QMutexLocker order(&m_order);
    {
        QMutexLocker lock(&m_mutex);
        // The header row (row 0) cannot be removed.
        if (row < 1 || row >= m_rows.size())
            return;
        m_rows.removeAt(row);
        // The following rows are renumbered: removing row 2 of rows 0..4 turns the old rows 3 and
        // 4 into rows 2 and 3, numbered "2" and "3".
        for (int k = row; k < m_rows.size(); ++k)
            writeLocked(ColNo, k, QString::number(k));
    }
    emit rowRemoved(row);
}

quint64 ItemTable::rowKey(int row) const
{
    QMutexLocker lock(&m_mutex);
    // 0 means no row, and rowOfKeyLocked never matches key 0.
    if (row < 0 || row >= m_rows.size())
        return 0;
    return m_rows.at(row).key;
}

int ItemTable::rowOfKeyLocked(quint64 key) const
{
    // lower_bound needs rows in ascending key order. That holds because rows are only appended
    // with fresh, rising keys and removal does not reorder them.
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), key,
                                     [](const Row &row, quint64 k) { return row.key < k; });
    if (key == 0 || it == m_rows.cend() || it->key != key)
        return -1;
    return int(it - m_rows.cbegin());
}

int ItemTable::rowOfKey(quint64 key) const
{
    QMutexLocker lock(&m_mutex);
    return rowOfKeyLocked(key);
}

QString ItemTable::cellOfKey(quint64 key, int col) const
{
    QMutexLocker lock(&m_mutex);
    const int row = rowOfKeyLocked(key);
    if (row < 0 || col < 0 || col >= m_colCount)
        return QString();
    return m_rows.at(row).cells.value(col);
}

bool ItemTable::setCellOfKey(quint64 key, int col, const QString &text)
{
    return writeCellOfKey(key, col, nullptr, text);
}

bool ItemTable::replaceCellOfKey(quint64 key, int col, const QString &expected, const QString &text)
{
    return writeCellOfKey(key, col, &expected, text);
}

bool ItemTable::writeCellOfKey(quint64 key, int col, const QString *expected, const QString &text)
{
    QMutexLocker order(&m_order);
    int row;
    {
        QMutexLocker lock(&m_mutex);
        row = rowOfKeyLocked(key);
        if (row < 0 || col < 0 || col >= m_colCount)
            return false;
        // The compare and the write happen under the same lock, so a change made in between by
        // another thread makes the write fail instead of overwriting it.
        if (expected && m_rows.at(row).cells.value(col) != *expected)
            return false;
        writeLocked(col, row, text);
    }
    emit cellChanged(col, row);
    return true;
}

bool ItemTable::setAttributeCellOfKey(quint64 key, int i, const QString &name, const QString &value)
{
    QMutexLocker order(&m_order);
    AttributeWrite w;
    int row;
    {
        QMutexLocker lock(&m_mutex);
        row = rowOfKeyLocked(key);
        if (row < 0 || i < 0)
            return false;
        w = setAttributeLocked(row, i, name, value);
    }
    emitAttributeWrite(w, row, i);
    return true;
}

bool ItemTable::setNamedAttributeOfKey(quint64 key, const QString &name, const QString &value)
{
    // An empty name is refused, so this path never creates a column with an empty header.
    if (name.isEmpty())
        return false;
    QMutexLocker order(&m_order);
    int row, col, widenedTo = 0;
    {
        QMutexLocker lock(&m_mutex);
        row = rowOfKeyLocked(key);
        if (row < 0)
            return false;
        const QString folded = name.toCaseFolded();
        col = attributeColumnLocked(folded);
        if (col < 0) {
            // At the cap, the call returns false and writes neither a column nor the value.
            if (m_colCount - FixedColumns >= kMaxAttributeColumns)
                return false;
            col = m_colCount;
            // A new name always gets a column appended after the last one, never one of the empty
            // gaps.
            widenedTo = ++m_colCount;
            // writeLocked grows the header by one counted empty cell and then renames it; because
            // col >= FixedColumns, it also marks the map invalid.
            writeLocked(col, 0, name);
            // The map was just built by attributeColumnLocked, so adding the new entry and marking
            // it valid again saves a full rebuild.
            m_attributeColumns.insert(folded, col);
            m_attributeColumnsValid = true;
        }
        writeLocked(col, row, value);
    }
    if (widenedTo > 0) {
        emit columnsChanged(widenedTo);
        emit cellChanged(col, 0);
    }
    emit cellChanged(col, row);
    return true;
}

QList<QStringList> ItemTable::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    QList<QStringList> rows;
    rows.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        // Every snapshot row has exactly m_colCount cells: longer rows are cut, and short data
        // rows are padded with empty cells.
        QStringList cells = row.cells.mid(0, m_colCount);
        cells.resize(m_colCount);
        rows.append(cells);
    }
    return rows;
}

void ItemTable::replaceAll(const QList<QStringList> &rows, int colCount)
{
    QMutexLocker order(&m_order);
    {
        QMutexLocker lock(&m_mutex);
        // A negative colCount is taken as 0.
        m_colCount = std::max(colCount, 0);
        m_rows.clear();
        m_rows.reserve(std::max<qsizetype>(rows.size(), 1));
        for (const QStringList &cells : rows)
            m_rows.append(Row{m_nextKey++, cells.mid(0, m_colCount)});
        // Empty input leaves a header with no cells; rebuildHeaderNamesLocked then pads it to
        // m_colCount with empty cells.
        if (m_rows.isEmpty())
            m_rows.append(Row{m_nextKey++, {}});
        rebuildHeaderNamesLocked();
    }
    emit tableReset();
}
