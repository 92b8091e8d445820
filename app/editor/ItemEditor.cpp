// SPDX-License-Identifier: MIT
#include "app/editor/ItemEditor.h"

#include "app/editor/EditorPage.h"
#include "harvest/ItemTable.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWebEngineView>

#include <limits>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kRowGone = QStringLiteral("该商品已被删除或商品列表已被重新载入，无法保存。");
const QString kNoDocument = QStringLiteral("无法读取商品详情，未保存。");

QLineEdit *addField(QGridLayout *grid, int line, const QString &label, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // Texts go back exactly as they came; the field's default limit would cut long ones.
    edit->setMaxLength(std::numeric_limits<int>::max());
    grid->addWidget(new QLabel(label), line, 0);
    grid->addWidget(edit, line, 1);
    return edit;
}

} // namespace

ItemEditor::ItemEditor(ItemTable &table, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_table(table)
{
    setUp();
}

ItemEditor::~ItemEditor()
{
    // The page may call pending surface answers back empty while it goes; they must find the
    // editor still whole and know that it is going.
    m_destroying = true;
    delete m_browser;
    delete m_page;
}

void ItemEditor::setUp()
{
    setObjectName(QStringLiteral("FInfoEdit"));
    setWindowTitle(QStringLiteral("编辑信息"));

    auto *grid = new QGridLayout(this);
    m_titleEdit = addField(grid, 0, QStringLiteral("商品名称"), QStringLiteral("Edit1"));
    m_categoryEdit = addField(grid, 1, QStringLiteral("商品分类"), QStringLiteral("Edit2"));
    m_priceEdit = addField(grid, 2, QStringLiteral("价格"), QStringLiteral("Edit3"));
    m_deliveryEdit = addField(grid, 3, QStringLiteral("配送方式"), QStringLiteral("Edit4"));

    m_page = new EditorPage(this);
    m_browser = new QWebEngineView;
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setPage(m_page);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(new QLabel(QStringLiteral("商品详情")), 4, 0, Qt::AlignTop);
    grid->addWidget(m_browser, 4, 1);
    grid->setRowStretch(4, 1);

    m_saveButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"));
    m_saveButton->setObjectName(QStringLiteral("Button1"));
    m_cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                     QStringLiteral("取消"));
    m_cancelButton->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);
    for (QLineEdit *field : {m_titleEdit, m_categoryEdit, m_priceEdit, m_deliveryEdit})
        connect(field, &QLineEdit::textEdited, this, [this] { m_fieldsEdited = true; });
    connect(m_saveButton, &QPushButton::clicked, this, &ItemEditor::saveAndClose);
    connect(m_cancelButton, &QPushButton::clicked, this, &ItemEditor::cancelEdit);

    setTabOrder(m_titleEdit, m_categoryEdit);
    setTabOrder(m_categoryEdit, m_priceEdit);
    setTabOrder(m_priceEdit, m_deliveryEdit);
    setTabOrder(m_deliveryEdit, m_browser);
    setTabOrder(m_browser, m_saveButton);
    setTabOrder(m_saveButton, m_cancelButton);

    resize(652, 455);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

bool ItemEditor::loadRow(int row)
{
    if (row < 1 || row >= m_table.rowCount() || m_table.cell(ItemTable::ColNo, row).isEmpty())
        return false;
    // Keys are never reused, not even after a reset or a restore: a save can tell the loaded
    // item from whatever item later stands at its row number.
    m_rowKey = m_table.rowKey(row);
    m_titleEdit->setText(m_table.cell(ItemTable::ColTitle, row));
    m_categoryEdit->setText(m_table.cell(ItemTable::ColCategory, row));
    m_priceEdit->setText(m_table.cell(ItemTable::ColPrice, row));
    m_deliveryEdit->setText(m_table.cell(ItemTable::ColDelivery, row));
    const QString edited = m_table.cell(ItemTable::ColEditedDescription, row);
    setDescriptionHtml(edited.isEmpty() ? m_table.cell(ItemTable::ColDescription, row) : edited);
    m_fieldsEdited = false;
    takeDescriptionBaseline();
    return true;
}

void ItemEditor::takeDescriptionBaseline()
{
    // The surface gives a document back in its own spelling; only its own answers compare.
    m_savedDescription.reset();
    const quint64 key = m_rowKey;
    readDescriptionHtml([this, key](const std::optional<QString> &html) {
        if (!m_destroying && key == m_rowKey)
            m_savedDescription = html;
    });
}

namespace {

// How long the editor waits for its surface's answer while the user waits for the window.
constexpr int kSurfaceWaitMs = 3000;

// Runs a local event loop until done() holds or the wait is over.
template <typename Done> bool waitFor(Done done)
{
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= kSurfaceWaitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

} // namespace

bool ItemEditor::hasUnsavedChanges()
{
    if (m_rowKey == 0)
        return false;
    if (m_fieldsEdited)
        return true;
    // Shared: an answer later than the wait must find somewhere to go.
    auto now = std::make_shared<std::optional<std::optional<QString>>>();
    readDescriptionHtml([now](const std::optional<QString> &html) { *now = html; });
    // A surface still busy when the wait is over may hold the user's edits: they count as
    // unsaved, so that the user is asked rather than the edits dropped. A surface whose renderer
    // is gone holds nothing that could still be saved.
    if (!waitFor([&] { return now->has_value(); }))
        return true;
    if (!**now)
        return false;
    return **now != m_savedDescription;
}

bool ItemEditor::saveAndWait()
{
    std::optional<bool> outcome;
    QMetaObject::Connection ok = connect(this, &ItemEditor::saved, this, [&] { outcome = true; });
    QMetaObject::Connection refused =
        connect(this, &ItemEditor::saveRefused, this, [&] { outcome = false; });
    save();
    waitFor([&] { return outcome.has_value(); });
    disconnect(ok);
    disconnect(refused);
    return outcome.value_or(false);
}

void ItemEditor::editRow(int row)
{
    if (!loadRow(row))
        return;
    show();
    raise();
    activateWindow();
}

void ItemEditor::followRow(int row)
{
    if (isVisible())
        loadRow(row);
}

int ItemEditor::loadedRow() const
{
    return m_rowKey == 0 ? -1 : m_table.rowOfKey(m_rowKey);
}

void ItemEditor::save()
{
    if (loadedRow() < 0) {
        refuseSave(kRowGone);
        return;
    }
    // Everything is taken now; the document answer comes later, after the user may have moved
    // to another row, and must still go with these texts into this row.
    const quint64 key = m_rowKey;
    const QStringList texts{m_titleEdit->text(), m_categoryEdit->text(), m_priceEdit->text(),
                            m_deliveryEdit->text()};
    readDescriptionHtml([this, key, texts](const std::optional<QString> &html) {
        if (m_destroying)
            return;
        if (!html) {
            refuseSave(kNoDocument);
            return;
        }
        const int row = m_table.rowOfKey(key);
        if (row < 0) {
            refuseSave(kRowGone);
            return;
        }
        const int columns[] = {ItemTable::ColTitle, ItemTable::ColCategory, ItemTable::ColPrice,
                               ItemTable::ColDelivery};
        for (int i = 0; i < 4; ++i)
            m_table.setCellOfKey(key, columns[i], texts[i]);
        m_table.setCellOfKey(key, ItemTable::ColEditedDescription, *html);
        // What is saved is the new base for the question about unsaved changes.
        if (key == m_rowKey) {
            m_fieldsEdited = false;
            m_savedDescription = html;
        }
        emit saved(row);
    });
}

void ItemEditor::setDescriptionHtml(const QString &html)
{
    m_page->setDocumentHtml(html);
}

void ItemEditor::readDescriptionHtml(
    const std::function<void(const std::optional<QString> &)> &done)
{
    m_page->documentHtml(done);
}

void ItemEditor::refuseSave(const QString &reason)
{
    // Not modal in the blocking sense: the editor keeps its texts and the program keeps running.
    auto *box = new QMessageBox(QMessageBox::Information, kCaption, reason, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    emit saveRefused(reason);
}

void ItemEditor::saveAndClose()
{
    save();
}

void ItemEditor::cancelEdit()
{
    hide();
}
