// SPDX-License-Identifier: MIT
// The window's own commands: pages, help, contact, exit, data source, link list, selection.
#include "app/UMain.h"

#include "app/ItemTableModel.h"
#include "harvest/ItemTable.h"
#include "util/Config.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QStackedWidget>
#include <QUrl>

void TFrMain::showPage(QWidget *page)
{
    PageControl1->setCurrentWidget(page);
}

void TFrMain::ToolButton6Click()
{
    QDesktopServices::openUrl(QUrl(appConfig().contactLink));
}

void TFrMain::ToolButton9Click()
{
    // Ends the message loop without closing the window first; the state is saved when the
    // window is destroyed.
    QCoreApplication::exit(0);
}

int TFrMain::dataSource() const
{
    return RadioGroup1Buttons->checkedId();
}

void TFrMain::RadioGroup1Click()
{
    // No question is asked: the links and rows of the other marketplace are of no use here.
    m_links.clear();
    refreshLinkBox();
    m_table->InitItemTable();
}

void TFrMain::refreshLinkBox()
{
    ListBox1->clear();
    ListBox1->addItems(m_links.entries());
}

void TFrMain::Button4Click()
{
    const int selected = ListBox1->currentRow();
    if (selected < 0)
        return;
    m_links.removeAt(selected);
    delete ListBox1->takeItem(selected);
}

void TFrMain::Button5Click()
{
    m_links.clear();
    ListBox1->clear();
}

void TFrMain::Button3Click()
{
    const int rows = m_table->rowCount();
    for (int row = 1; row < rows; ++row)
        m_table->setCell(ItemTable::ColSelect, row, QStringLiteral(" "));
}

void TFrMain::Button2Click()
{
    const int rows = m_table->rowCount();
    for (int row = 1; row < rows; ++row) {
        const bool selected = !m_table->cell(ItemTable::ColSelect, row).isEmpty();
        m_table->setCell(ItemTable::ColSelect, row, selected ? QString() : QStringLiteral(" "));
    }
}
