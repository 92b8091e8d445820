// SPDX-License-Identifier: MIT
// The item search page: data source, link type and memo, the link list, the commands and the
// item table.
#include "app/ItemTableModel.h"
#include "app/ItemTableView.h"
#include "app/UMain.h"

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

namespace {

// Creates a button owned by parent, so Qt deletes it with that widget, and sets its object name
// from the Latin-1 text in name.
QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The page is created without a parent, so whoever receives it must take ownership. Every widget
// below is parented to the page or to one of its group boxes, so deleting the page deletes them
// all. The members assigned here stay null until this runs.
QWidget *TFrMain::createSearchPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    page->setWindowTitle(QStringLiteral("宝贝搜索"));
    auto *layout = new QVBoxLayout(page);

    // Row 1: where the links come from and what they are.
    auto *row1 = new QHBoxLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral("数据来源"), page);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The group is parented to the box. Its ids 0 to 2 equal the index into sourceNames, so
    // button(id) turns a stored index back into its radio button.
    RadioGroup1Buttons = new QButtonGroup(RadioGroup1);
    auto *sources = new QHBoxLayout(RadioGroup1);
    const QString sourceNames[] = {QStringLiteral("淘宝"), QStringLiteral("1688"),
                                   QStringLiteral("拍拍")};
    // The count of 3 must match the length of sourceNames.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(sourceNames[i], RadioGroup1);
        radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1Buttons->addButton(radio, i);
        sources->addWidget(radio);
    }
    // The first source is checked from the start, so the group never reports no choice (checkedId
    // of -1).
    RadioGroup1Buttons->button(0)->setChecked(true);
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(
        {QStringLiteral("宝贝连接"), QStringLiteral("店铺连接"), QStringLiteral("店铺分类")});
    edit1 = new QPlainTextEdit(page);
    edit1->setObjectName(QStringLiteral("edit1"));
    // Takes the radio group's preferred height, so the memo stays one row tall instead of growing
    // with the layout.
    edit1->setFixedHeight(RadioGroup1->sizeHint().height());
    Button1 = makeButton("Button1", QStringLiteral("︾添加"), page);
    row1->addWidget(RadioGroup1);
    row1->addWidget(ComboBox1);
    // With stretch 1, the memo takes all the spare width of the first row.
    row1->addWidget(edit1, 1);
    row1->addWidget(Button1);
    layout->addLayout(row1);

    // Row 2: the link list and the harvest.
    auto *listBox = new QGroupBox(QStringLiteral("商品列表"), page);
    listBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *row2 = new QHBoxLayout(listBox);
    ListBox1 = new QListWidget(listBox);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The fixed height of 110 pixels keeps the list short, leaving the remaining height to the
    // item table.
    ListBox1->setFixedHeight(110);
    auto *listButtons = new QVBoxLayout;
    Button4 = makeButton("Button4", QStringLiteral("移除"), listBox);
    Button5 = makeButton("Button5", QStringLiteral("清空"), listBox);
    Button6 = makeButton("Button6", QStringLiteral("开始搜索"), listBox);
    listButtons->addWidget(Button4);
    listButtons->addWidget(Button5);
    listButtons->addWidget(Button6);
    // The stretch keeps the three buttons packed at the top of the column.
    listButtons->addStretch();
    row2->addWidget(ListBox1, 1);
    row2->addLayout(listButtons);
    layout->addWidget(listBox);

    // Row 3: commands on the rows of the item table.
    auto *row3 = new QHBoxLayout;
    Button3 = makeButton("Button3", QStringLiteral("全选"), page);
    Button2 = makeButton("Button2", QStringLiteral("反选"), page);
    Button9 = makeButton("Button9", QStringLiteral("导出CSV"), page);
    Button10 = makeButton("Button10", QStringLiteral("下载图片"), page);
    Button12 = makeButton("Button12", QStringLiteral("批量修改水印文字"), page);
    Button7 = makeButton("Button7", QStringLiteral("保存"), page);
    Button8 = makeButton("Button8", QStringLiteral("导出CSV 原始的"), page);
    // Both buttons are created and named but start hidden. They keep their place in the row order
    // if shown later.
    Button7->hide();
    Button8->hide();
    for (QPushButton *button : {Button3, Button2, Button9, Button10, Button12, Button7, Button8})
        row3->addWidget(button);
    row3->addStretch();
    layout->addLayout(row3);

    // The item table and its popup menu.
    StringGrid1 = new ItemTableView(page);
    // The model is built over *m_table, so m_table must exist before this call. The model is
    // parented to the view and is deleted with it.
    StringGrid1->setItemModel(new ItemTableModel(*m_table, StringGrid1));
    // With stretch 1, the table takes all the vertical space the rows above leave.
    layout->addWidget(StringGrid1, 1);
    // The menu is parented to the table and goes with it.
    PopupMenuGrid = new QMenu(StringGrid1);
    PopupMenuGrid->setObjectName(QStringLiteral("PopupMenuGrid"));
    N1 = PopupMenuGrid->addAction(QStringLiteral("&E编辑"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenuGrid->addAction(QStringLiteral("&D删除"));
    N2->setObjectName(QStringLiteral("N2"));
    return page;
}
