// SPDX-License-Identifier: MIT
#include "app/ItemTableModel.h"

#include "harvest/ItemTable.h"

#include <QColor>

#include <algorithm>

namespace {
// A burst of appends from a harvest arrives within a few milliseconds; one flush per interval
// keeps the view from relayouting for every row.
constexpr int kFlushIntervalMs = 30;
} // namespace

ItemTableModel::ItemTableModel(ItemTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(table.rowCount()),
      m_cols(table.colCount())
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &ItemTableModel::flush);

    // Queued even for changes made on the UI thread: the table emits after releasing its lock,
    // and the model must never be told of a change in the middle of a view's own callback.
    const auto queued = Qt::QueuedConnection;
    connect(&table, &ItemTable::rowsAppended, this, &ItemTableModel::scheduleFlush, queued);
    connect(
        &table, &ItemTable::columnsChanged, this,
        [this] {
            m_widthsDirty = true;
            scheduleFlush();
        },
        queued);
    connect(&table, &ItemTable::cellChanged, this, &ItemTableModel::onCellChanged, queued);
    connect(&table, &ItemTable::rowRemoved, this, &ItemTableModel::onRowRemoved, queued);
    connect(&table, &ItemTable::tableReset, this, &ItemTableModel::onTableReset, queued);
}

int ItemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ItemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant ItemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_table.cell(index.column(), index.row());
    if (role == Qt::TextAlignmentRole && index.column() == ItemTable::ColNo)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The captions' row scrolls with the items but is shaded like a heading.
    if (role == Qt::BackgroundRole && index.row() == 0)
        return QColor(0xd8, 0xdc, 0xe2);
    return {};
}

Qt::ItemFlags ItemTableModel::flags(const QModelIndex &index) const
{
    // Cells are not editable in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ItemTableModel::onCellChanged(int col, int row)
{
    if (m_dirtyTop < 0) {
        m_dirtyTop = m_dirtyBottom = row;
        m_dirtyLeft = m_dirtyRight = col;
    } else {
        m_dirtyTop = std::min(m_dirtyTop, row);
        m_dirtyBottom = std::max(m_dirtyBottom, row);
        m_dirtyLeft = std::min(m_dirtyLeft, col);
        m_dirtyRight = std::max(m_dirtyRight, col);
    }
    scheduleFlush();
}

void ItemTableModel::onRowRemoved(int row)
{
    // Removing the row itself (rather than waiting for the flush) keeps the view's current row
    // and scroll position on the rows that stay. Rows may have been appended or removed since
    // the signal was sent; the flush that follows brings the counts back in line.
    if (row >= 0 && row < m_rows) {
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    }
    scheduleFlush();
}

void ItemTableModel::onTableReset()
{
    m_flushTimer.stop();
    beginResetModel();
    m_rows = m_table.rowCount();
    m_cols = m_table.colCount();
    m_dirtyTop = -1;
    m_widthsDirty = false;
    endResetModel();
}

void ItemTableModel::scheduleFlush()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void ItemTableModel::flush()
{
    m_flushTimer.stop();
    syncColumns();
    syncRows();
    if (m_widthsDirty) {
        m_widthsDirty = false;
        emit columnWidthsChanged();
    }
    if (m_dirtyTop < 0)
        return;
    const int bottom = std::min(m_dirtyBottom, m_rows - 1);
    const int right = std::min(m_dirtyRight, m_cols - 1);
    if (m_dirtyTop <= bottom && m_dirtyLeft <= right)
        emit dataChanged(index(m_dirtyTop, m_dirtyLeft), index(bottom, right), {Qt::DisplayRole});
    m_dirtyTop = -1;
}

void ItemTableModel::syncColumns()
{
    const int cols = m_table.colCount();
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
}

void ItemTableModel::syncRows()
{
    const int rows = m_table.rowCount();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}
