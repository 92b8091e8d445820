// SPDX-License-Identifier: MIT
// The item table's row commands: follow the current row, open the item, the popup menu.
#include "app/ItemTableView.h"
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "app/editor/ItemEditor.h"
#include "harvest/ItemTable.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

// Row 0 is the header row, so the item count elsewhere is rowCount() - 1. A row counts as an item
// only when it lies inside the table and its ColNo cell is non-empty.
bool MainWindow::isItemRow(int row) const
{
    return row >= 1 && row < m_table->rowCount() && !m_table->cell(ItemTable::ColNo, row).isEmpty();
}

bool MainWindow::settleEditorChanges()
{
    // With the editor hidden or holding no unsaved change there is nothing to settle, and the
    // caller may go on.
    if (!m_editor->isVisible() || !m_editor->hasUnsavedChanges())
        return true;
    // Yes goes on only if saveAndWait succeeds, and No drops the changes. Cancel, or Escape, which
    // maps to Cancel, keeps the editor on its row and returns false so the caller stops.
    switch (m_dialogs->showMessage(this, QStringLiteral("是否保存对当前商品的修改？"),
                                   UserDialogs::kNotice, MessageBox::Style::YesNoCancelQuestion)) {
    case MessageBox::Answer::Yes:
        return m_editor->saveAndWait();
    case MessageBox::Answer::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::followCurrentRow(int col, int row)
{
    // Header rows, blank rows and moves while the editor is hidden are ignored. Moving back to the
    // row already loaded asks nothing.
    if (!isItemRow(row) || !m_editor->isVisible())
        return;
    const int loaded = m_editor->loadedRow();
    if (row == loaded)
        return;
    if (!settleEditorChanges()) {
        // Cancelled: the table goes back to the row the editor still holds.
        if (loaded >= 1)
            m_itemView->setCurrentCell(col, loaded);
        return;
    }
    // The editor is only reached here once its changes have been saved or dropped.
    m_editor->followRow(row);
}

void MainWindow::openItemLink(int row)
{
    if (isItemRow(row))
        QDesktopServices::openUrl(QUrl(m_table->cell(ItemTable::ColLink, row)));
}

void MainWindow::prepareRowMenu()
{
    // Edit and Delete appear only when the current row is an item, so a right click on the header
    // or a blank row shows the menu without them.
    const bool item = isItemRow(m_itemView->currentRow());
    m_editRowAction->setVisible(item);
    m_deleteRowAction->setVisible(item);
}

void MainWindow::editCurrentRow()
{
    const int row = m_itemView->currentRow();
    // Re-editing the row already loaded skips the save question. Any other row is opened only if
    // settleEditorChanges does not cancel.
    if (isItemRow(row) && (row == m_editor->loadedRow() || settleEditorChanges()))
        m_editor->editRow(row);
}

void MainWindow::deleteCurrentRow()
{
    const int row = m_itemView->currentRow();
    if (!isItemRow(row))
        return;
    // The question waits for the user while workers may go on appending; the row is found again
    // by its key afterwards.
    const quint64 key = m_table->rowKey(row);
    const QString question =
        QStringLiteral("确定要删除 '%1' 吗?").arg(m_table->cell(ItemTable::ColTitle, row));
    if (!m_dialogs->ask(this, question, QStringLiteral("删除提示")))
        return;
    // A result below 1 is taken to mean the row is no longer there, and then nothing is removed.
    const int current = m_table->rowOfKey(key);
    if (current >= 1)
        m_table->removeRow(current);
}

void MainWindow::deleteSelectedRows()
{
    const QList<int> rows = m_table->selectedRows();
    if (rows.isEmpty())
        return;
    // Workers may append while the question waits: the rows are found again by their keys.
    QList<quint64> keys;
    for (const int row : rows)
        keys.append(m_table->rowKey(row));
    const QString question = QStringLiteral("确定要删除选中的 %1 个商品吗?").arg(rows.size());
    if (!m_dialogs->ask(this, question, QStringLiteral("删除提示")))
        return;
    // The editor is hidden without the save question before the rows go.
    m_editor->hide();
    // Each key is looked up again just before its own removal, so indices shifted by earlier
    // removals do not matter. The walk runs from the last key collected to the first.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        m_table->removeRow(m_table->rowOfKey(*key));
}

void MainWindow::clearItemTable()
{
    // With a header row of 1 there are no items and nothing is asked. For example, rowCount 5
    // gives 4 items in the question.
    const int items = m_table->rowCount() - 1;
    if (items <= 0)
        return;
    const QString question = QStringLiteral("确定要清空表格中的 %1 个商品吗?").arg(items);
    if (!m_dialogs->ask(this, question, QStringLiteral("删除提示")))
        return;
    m_editor->hide();
    m_table->resetTable();
}

void MainWindow::showItemCounts()
{
    // For example, a table of 5 rows with 2 selected shows "商品 4，已选 2" in the first status panel.
    m_statusPanels[0]->setText(QStringLiteral("商品 %1，已选 %2")
                                   .arg(m_table->rowCount() - 1)
                                   .arg(m_table->selectedRows().size()));
}
