// SPDX-License-Identifier: MIT
// The item search page: data source, link type and memo, the link list, the commands and the
// item table.
#include "app/Controls.h"
#include "app/ItemTableModel.h"
#include "app/ItemTableView.h"
#include "app/MainWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QWidget *MainWindow::createSearchPage()
{
    QWidget *page = makePage("TabSheet2", QStringLiteral("宝贝搜索"));
    auto *layout = new QVBoxLayout(page);

    // Row 1: where the links come from and what they are.
    auto *row1 = new QHBoxLayout;
    m_dataSourceBox = new QGroupBox(QStringLiteral("数据来源"), page);
    m_dataSourceBox->setObjectName(QStringLiteral("RadioGroup1"));
    // The group, owned by the box, keeps the three radios exclusive and maps ids to buttons.
    // restoreState later checks button(int(settings.dataSource)) through it.
    m_dataSourceButtons = new QButtonGroup(m_dataSourceBox);
    auto *sources = new QHBoxLayout(m_dataSourceBox);
    const QString sourceNames[] = {QStringLiteral("淘宝"), QStringLiteral("1688"),
                                   QStringLiteral("拍拍")};
    // Each button's id is its data source's number.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(sourceNames[i], m_dataSourceBox);
        radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        m_dataSourceButtons->addButton(radio, i);
        sources->addWidget(radio);
    }
    // The first source is checked by default. A saved data source number with no button leaves
    // this choice in place.
    m_dataSourceButtons->button(0)->setChecked(true);
    m_linkKindBox = new QComboBox(page);
    m_linkKindBox->setObjectName(QStringLiteral("ComboBox1"));
    // restoreState sets the index int(settings.linkKind), so the order of these three entries is
    // the order of the saved link kind values.
    m_linkKindBox->addItems(
        {QStringLiteral("宝贝连接"), QStringLiteral("店铺连接"), QStringLiteral("店铺分类")});
    m_linkEdit = new QPlainTextEdit(page);
    m_linkEdit->setObjectName(QStringLiteral("edit1"));
    // The edit is held to the data source box's height, so row 1 stays one control high.
    m_linkEdit->setFixedHeight(m_dataSourceBox->sizeHint().height());
    // Enter adds what was typed or pasted (one link a line); Shift+Enter breaks the line.
    m_linkEdit->installEventFilter(this);
    m_addLinkButton = makeButton("Button1", QStringLiteral("︾添加"), page);
    row1->addWidget(m_dataSourceBox);
    row1->addWidget(m_linkKindBox);
    // Stretch factor 1 gives the link edit all the spare width of the row.
    row1->addWidget(m_linkEdit, 1);
    row1->addWidget(m_addLinkButton);
    layout->addLayout(row1);

    // Row 2: the link list and the harvest.
    auto *listBox = new QGroupBox(QStringLiteral("商品列表"), page);
    listBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *row2 = new QHBoxLayout(listBox);
    m_linkListBox = new QListWidget(listBox);
    m_linkListBox->setObjectName(QStringLiteral("ListBox1"));
    // The list is fixed at 110 pixels high, and stretch 1 below gives it the spare width beside
    // the button column.
    m_linkListBox->setFixedHeight(110);
    auto *listButtons = new QVBoxLayout;
    m_removeLinkButton = makeButton("Button4", QStringLiteral("移除"), listBox);
    m_clearLinksButton = makeButton("Button5", QStringLiteral("清空"), listBox);
    m_startButton = makeButton("Button6", QStringLiteral("开始搜索"), listBox);
    m_stopButton = makeButton("StopButton", QStringLiteral("停止"), listBox);
    // Stop starts disabled.
    m_stopButton->setEnabled(false);
    listButtons->addWidget(m_removeLinkButton);
    listButtons->addWidget(m_clearLinksButton);
    listButtons->addWidget(m_startButton);
    listButtons->addWidget(m_stopButton);
    // The stretch keeps the four buttons packed at the top of their column.
    listButtons->addStretch();
    row2->addWidget(m_linkListBox, 1);
    row2->addLayout(listButtons);
    layout->addWidget(listBox);

    // Row 3: commands on the rows of the item table.
    auto *row3 = new QHBoxLayout;
    m_selectAllButton = makeButton("Button3", QStringLiteral("全选"), page);
    m_invertSelectionButton = makeButton("Button2", QStringLiteral("反选"), page);
    m_exportButton = makeButton("Button9", QStringLiteral("导出CSV"), page);
    m_picturesButton = makeButton("Button10", QStringLiteral("下载图片"), page);
    m_watermarkButton = makeButton("Button12", QStringLiteral("批量修改水印文字"), page);
    m_deleteSelectedButton = makeButton("DeleteSelectedButton", QStringLiteral("删除所选"), page);
    m_clearTableButton = makeButton("ClearTableButton", QStringLiteral("清空表格"), page);
    m_saveButton = makeButton("Button7", QStringLiteral("保存"), page);
    m_exportOriginalButton = makeButton("Button8", QStringLiteral("导出CSV 原始的"), page);
    // Save and the original CSV export are created and placed in row 3 but hidden, so they take no
    // space.
    m_saveButton->hide();
    m_exportOriginalButton->hide();
    // The loop's order is the left-to-right order in row 3, not the creation order: delete and
    // clear come before export.
    for (QPushButton *button : {m_selectAllButton, m_invertSelectionButton, m_deleteSelectedButton,
                                m_clearTableButton, m_exportButton, m_picturesButton,
                                m_watermarkButton, m_saveButton, m_exportOriginalButton})
        row3->addWidget(button);
    row3->addStretch();
    layout->addLayout(row3);

    // The item table and its popup menu.
    m_itemView = new ItemTableView(page);
    // The model is built on *m_table, the same table the row commands read and change, and the
    // view owns it as its parent.
    m_itemView->setItemModel(new ItemTableModel(*m_table, m_itemView));
    // Stretch 1 gives the table all the remaining height of the page.
    layout->addWidget(m_itemView, 1);
    // The menu is owned by the view. prepareRowMenu hides Edit and Delete when the current row is
    // not an item.
    m_rowMenu = new QMenu(m_itemView);
    m_rowMenu->setObjectName(QStringLiteral("PopupMenuGrid"));
    // The ampersands make E and D the keyboard accelerators of the two actions.
    m_editRowAction = m_rowMenu->addAction(QStringLiteral("&E编辑"));
    m_editRowAction->setObjectName(QStringLiteral("N1"));
    m_deleteRowAction = m_rowMenu->addAction(QStringLiteral("&D删除"));
    m_deleteRowAction->setObjectName(QStringLiteral("N2"));
    return page;
}
