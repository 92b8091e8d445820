// SPDX-License-Identifier: MIT
// The main window's life: creation, first showing and destruction.
#include "app/UMain.h"

#include "app/ItemTableView.h"
#include "app/UserDialogs.h"
#include "app/editor/UInfoEdit.h"
#include "crawl/LinkEntry.h"
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "storage/PageCache.h"
#include "util/Platform.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {
// How long the shutdown waits for running workers to notice they are asked to stop.
constexpr int kShutdownWaitMs = 5000;
} // namespace

TFrMain::TFrMain(const QString &cachePath, std::shared_ptr<UserDialogs> dialogs, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_shared<ModalDialogs>()),
      m_table(std::make_unique<ItemTable>()),
      m_harvest(std::make_unique<HarvestRun>(*m_table, *this)),
      m_linkEntry(std::make_unique<LinkEntry>(m_links, *this))
{
    // The pictures live in the windows library; a static library needs them registered.
    Q_INIT_RESOURCE(icons);
    setObjectName(QStringLiteral("FrMain"));
    setWindowTitle(QStringLiteral("Quorvel"));
    createMenuBar();
    createToolBar();
    createPages();
    createStatusBar();
    connectCommands();
    FormCreate(cachePath);
    // The editor writes into the table the window has just restored.
    m_editor = std::make_unique<TFInfoEdit>(*m_table);
}

TFrMain::~TFrMain()
{
    FormDestroy();
}

QString TFrMain::defaultCachePath()
{
    return PageCache::defaultPath();
}

void TFrMain::FormCreate(const QString &cachePath)
{
    PageControl1->setCurrentWidget(TabSheet1);
    openPageCache(cachePath);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    resize(fourFifths(desktop.width()), fourFifths(desktop.height()));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen));

    StatusPanels[1]->clear();
    restoreState();
    Label5->setText(platform::programVersion());
}

void TFrMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrMain::FormShow()
{
    navigateToVendorPage(WebBrowser1, QStringLiteral("welcome.txt"));
    // Errors of the start-up are shown over the window once it is on screen.
    if (!m_startupErrors.isEmpty())
        QTimer::singleShot(0, this, &TFrMain::reportStartupErrors);
}

void TFrMain::closeEvent(QCloseEvent *event)
{
    // FormClose: the program ends with its main window, the item editor included.
    m_editor->hide();
    QMainWindow::closeEvent(event);
}

void TFrMain::FormDestroy()
{
    // From here on workers get no answers from the window and change none of its controls;
    // they are asked to stop before the state is saved, so the saved table is complete and no
    // worker writes into it once it is gone.
    m_closing = true;
    m_harvest->stopWorkers(kShutdownWaitMs);
    m_linkEntry->stopWorkers(kShutdownWaitMs);
    m_editor->hide();
    saveState();
}

bool TFrMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit4 && event->type() == QEvent::FocusOut)
        Edit4Exit();
    return QMainWindow::eventFilter(watched, event);
}

void TFrMain::connectCommands()
{
    connect(ToolButton1, &QToolButton::clicked, this, [this] { showPage(TabSheet1); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { showPage(TabSheet2); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { showPage(TabSheet3); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { showPage(TabSheet4); });
    connect(ToolButton7, &QToolButton::clicked, this, &TFrMain::ToolButton7Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrMain::ToolButton6Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TFrMain::ToolButton9Click);

    connect(RadioGroup1Buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });
    connect(ComboBox1, &QComboBox::activated, this, &TFrMain::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TFrMain::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TFrMain::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFrMain::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFrMain::Button6Click);
    connect(Button3, &QPushButton::clicked, this, &TFrMain::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TFrMain::Button2Click);
    connect(Button12, &QPushButton::clicked, this, &TFrMain::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TFrMain::Button13Click);
    connect(Button16, &QPushButton::clicked, this, &TFrMain::Button16Click);

    connect(StringGrid1, &ItemTableView::currentCellChosen, this, &TFrMain::StringGrid1Click);
    connect(StringGrid1, &ItemTableView::doubleClickedRow, this, &TFrMain::StringGrid1DblClick);
    connect(StringGrid1, &ItemTableView::popupRequested, this,
            [this](const QPoint &at) { PopupMenuGrid->popup(at); });
    connect(PopupMenuGrid, &QMenu::aboutToShow, this, &TFrMain::PopupMenuGridPopup);
    connect(N1, &QAction::triggered, this, &TFrMain::N1Click);
    connect(N2, &QAction::triggered, this, &TFrMain::N2Click);
}
