// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QTimer>

class ItemTable;

// Shows the core's item table in a view. The table is written from worker threads; the model
// learns of every change through queued signals on the UI thread and turns a burst of them into
// one insert range and one dataChanged range per flush. Cells are read live from the table, so
// the model keeps only the row and column counts the view has been told about, and after every
// flush those counts equal the table's.
class ItemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ItemTableModel(ItemTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    ItemTable &table() const { return m_table; }
    // Carries out the pending changes at once instead of at the next turn of the event loop.
    void flush();

signals:
    // The table's column widths may have changed; the view applies them again.
    void columnWidthsChanged();

private:
    void onCellChanged(int col, int row);
    void onRowRemoved(int row);
    void onTableReset();
    void scheduleFlush();
    void syncColumns();
    void syncRows();

    ItemTable &m_table;
    int m_rows = 0;
    int m_cols = 0;
    // Bounding range of the cells changed since the last flush; empty when m_dirtyTop < 0.
    int m_dirtyTop = -1;
    int m_dirtyBottom = -1;
    int m_dirtyLeft = -1;
    int m_dirtyRight = -1;
    bool m_widthsDirty = false;
    QTimer m_flushTimer;
};
