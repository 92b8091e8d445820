// SPDX-License-Identifier: MIT
// The item table's row commands: follow the current row, open the item, the popup menu.
#include "app/ItemTableView.h"
#include "app/UMain.h"
#include "app/UserDialogs.h"
#include "app/editor/UInfoEdit.h"
#include "harvest/ItemTable.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

bool TFrMain::isItemRow(int row) const
{
    return row >= 1 && row < m_table->rowCount() && !m_table->cell(ItemTable::ColNo, row).isEmpty();
}

void TFrMain::StringGrid1Click(int, int row)
{
    if (isItemRow(row))
        m_editor->followRow(row);
}

void TFrMain::StringGrid1DblClick(int row)
{
    if (isItemRow(row))
        QDesktopServices::openUrl(QUrl(m_table->cell(ItemTable::ColLink, row)));
}

void TFrMain::PopupMenuGridPopup()
{
    const bool item = isItemRow(StringGrid1->currentRow());
    N1->setVisible(item);
    N2->setVisible(item);
}

void TFrMain::N1Click()
{
    const int row = StringGrid1->currentRow();
    if (isItemRow(row))
        m_editor->GridToInfoEdit(row);
}

void TFrMain::N2Click()
{
    const int row = StringGrid1->currentRow();
    if (!isItemRow(row))
        return;
    // The question waits for the user while workers may go on appending; the row is found again
    // by its key afterwards.
    const quint64 key = m_table->rowKey(row);
    const QString question =
        QStringLiteral("确定要删除 '%1' 吗?").arg(m_table->cell(ItemTable::ColTitle, row));
    if (!m_dialogs->ask(this, question, QStringLiteral("删除提示")))
        return;
    const int current = m_table->rowOfKey(key);
    if (current >= 1)
        m_table->StringGridDel(current);
}
