// SPDX-License-Identifier: MIT
// The main window's life: creation, first showing and destruction.
#include "app/MainWindow.h"

#include "app/ItemTableView.h"
#include "app/UserDialogs.h"
#include "app/editor/ItemEditor.h"
#include "crawl/LinkEntry.h"
#include "export/ExportRun.h"
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "pictures/PackagePictures.h"
#include "pictures/PictureDownload.h"
#include "storage/PageCache.h"
#include "update/SelfUpdate.h"
#include "util/Platform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {
// How long the shutdown waits for running workers to notice they are asked to stop.
constexpr int kShutdownWaitMs = 5000;
// How long unsaved work waits for its save when nothing else saves it first.
constexpr int kAutosaveIntervalMs = 30000;
} // namespace

MainWindow::MainWindow(const QString &cachePath, std::shared_ptr<UserDialogs> dialogs,
                       QWidget *parent)
    : QMainWindow(parent), m_config(appConfig()),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_shared<ModalDialogs>()),
      m_table(std::make_unique<ItemTable>()),
      m_harvest(std::make_unique<HarvestRun>(*m_table, *this, m_config)),
      m_linkEntry(std::make_unique<LinkEntry>(m_links, *this, m_config)),
      m_update(std::make_unique<SelfUpdate>(m_config, *this)),
      m_pictures(std::make_unique<PictureDownload>(*m_table, *this, m_config))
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
    setUp(cachePath);
    m_export = std::make_unique<ExportRun>(*m_table, *this, m_config, m_pageCache.get(),
                                           &savePackagePicture);
    // The editor writes into the table the window has just restored.
    m_editor = std::make_unique<ItemEditor>(*m_table);
    connect(m_editor.get(), &ItemEditor::saved, this, [this] {
        markWorkUnsaved();
        saveWork();
    });
    watchForUnsavedWork();
}

MainWindow::~MainWindow()
{
    shutDown();
    // The list box clears its model when the base class deletes it, after this window's own
    // members are gone: that is no unsaved work.
    m_linkListBox->model()->disconnect(this);
}

QString MainWindow::defaultCachePath()
{
    return PageCache::defaultPath();
}

void MainWindow::setUp(const QString &cachePath)
{
    m_pages->setCurrentWidget(m_welcomePage);
    openPageCache(cachePath);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    resize(fourFifths(desktop.width()), fourFifths(desktop.height()));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen));

    m_statusPanels[1]->clear();
    restoreState();
    m_shownSample = LinkEntry::sampleText(linkKind(), dataSource(), m_config);
    showItemCounts();
    m_versionLabel->setText(platform::programVersion());
}

void MainWindow::watchForUnsavedWork()
{
    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setObjectName(QStringLiteral("AutosaveTimer"));
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(kAutosaveIntervalMs);
    connect(m_autosaveTimer, &QTimer::timeout, this, &MainWindow::saveWork);
    // The table changes on workers' threads too: these connections are queued to the UI thread.
    // Connected after the restore: what was just read back counts as saved.
    const auto unsaved = [this] { markWorkUnsaved(); };
    connect(m_table.get(), &ItemTable::rowsAppended, this, unsaved);
    connect(m_table.get(), &ItemTable::cellChanged, this, unsaved);
    connect(m_table.get(), &ItemTable::rowRemoved, this, unsaved);
    connect(m_table.get(), &ItemTable::tableReset, this, unsaved);
    connect(m_table.get(), &ItemTable::columnsChanged, this, unsaved);
    // The list box mirrors every change of the link list.
    QAbstractItemModel *links = m_linkListBox->model();
    connect(links, &QAbstractItemModel::rowsInserted, this, unsaved);
    connect(links, &QAbstractItemModel::rowsRemoved, this, unsaved);
    connect(links, &QAbstractItemModel::modelReset, this, unsaved);
    for (QCheckBox *check : {m_skipPicturesCheck, m_skipPropertiesCheck, m_titleWithPriceCheck})
        connect(check, &QCheckBox::toggled, this, unsaved);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    firstShow();
}

void MainWindow::firstShow()
{
    checkForUpdate(false);
    navigateToVendorPage(m_welcomeBrowser, QStringLiteral("welcome.txt"));
    // Errors of the start-up are shown over the window once it is on screen.
    if (!m_startupErrors.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::reportStartupErrors);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!settleEditorChanges()) {
        event->ignore();
        return;
    }
    // The program ends with its main window, the item editor included. An update the
    // user put off replaces the program once it has ended; the state is saved as at any end.
    if (std::exchange(m_installUpdateOnClose, false)) {
        const QString error = m_update->install(false);
        if (!error.isEmpty())
            m_dialogs->inform(this, error);
    }
    m_editor->hide();
    QMainWindow::closeEvent(event);
}

void MainWindow::shutDown()
{
    // From here on workers get no answers from the window and change none of its controls;
    // they are asked to stop before the state is saved, so the saved table is complete and no
    // worker writes into it once it is gone.
    m_closing = true;
    m_harvest->stopWorkers(kShutdownWaitMs);
    m_linkEntry->stopWorkers(kShutdownWaitMs);
    m_update->stop();
    m_pictures->stopWorkers(kShutdownWaitMs);
    m_export->stop(kShutdownWaitMs);
    m_editor->hide();
    saveState();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watermarkEdit && event->type() == QEvent::FocusOut)
        tidyWatermarkText();
    if (watched == m_linkEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            addLink();
            return true;
        }
    }
    if (watched == m_itemView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelectedRows();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::connectCommands()
{
    connect(m_welcomeTool, &QToolButton::clicked, this, [this] { showPage(m_welcomePage); });
    connect(m_searchTool, &QToolButton::clicked, this, [this] { showPage(m_searchPage); });
    connect(m_settingsTool, &QToolButton::clicked, this, [this] { showPage(m_settingsPage); });
    connect(m_logTool, &QToolButton::clicked, this, [this] { showPage(m_logPage); });
    connect(m_helpTool, &QToolButton::clicked, this, &MainWindow::showHelp);
    connect(m_contactTool, &QToolButton::clicked, this, &MainWindow::contactVendor);
    connect(m_exitTool, &QToolButton::clicked, this, &MainWindow::exitProgram);

    connect(m_dataSourceButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            changeDataSource();
    });
    connect(m_linkKindBox, &QComboBox::activated, this, &MainWindow::showLinkSample);
    connect(m_addLinkButton, &QPushButton::clicked, this, &MainWindow::addLink);
    connect(m_removeLinkButton, &QPushButton::clicked, this, &MainWindow::removeLink);
    connect(m_clearLinksButton, &QPushButton::clicked, this, &MainWindow::clearLinks);
    connect(m_startButton, &QPushButton::clicked, this, &MainWindow::startHarvest);
    connect(m_exportButton, &QPushButton::clicked, this, &MainWindow::exportPackage);
    connect(m_stopButton, &QPushButton::clicked, this, &MainWindow::stopRun);
    connect(m_deleteSelectedButton, &QPushButton::clicked, this, &MainWindow::deleteSelectedRows);
    connect(m_clearTableButton, &QPushButton::clicked, this, &MainWindow::clearItemTable);
    m_itemView->installEventFilter(this);
    // The counts follow the view's model, which follows the table on the UI thread.
    QAbstractItemModel *model = m_itemView->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &MainWindow::showItemCounts);
    connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::showItemCounts);
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &topLeft) {
        if (topLeft.column() <= ItemTable::ColSelect)
            showItemCounts();
    });
    connect(m_selectAllButton, &QPushButton::clicked, this, &MainWindow::selectAllRows);
    connect(m_invertSelectionButton, &QPushButton::clicked, this, &MainWindow::invertSelection);
    connect(m_watermarkButton, &QPushButton::clicked, this, &MainWindow::applyWatermarkToSelected);
    connect(m_clearTemporaryButton, &QPushButton::clicked, this, &MainWindow::clearTemporaryFiles);
    connect(m_replaceTitlesButton, &QPushButton::clicked, this, &MainWindow::replaceTitlesFromFile);
    connectUpdate();
    connect(m_picturesButton, &QPushButton::clicked, this, &MainWindow::downloadPictures);
    connect(m_pictures.get(), &PictureDownload::progress, this, &MainWindow::showPictureProgress);
    connect(m_pictures.get(), &PictureDownload::finished, m_statusProgress, &QWidget::hide);

    connect(m_itemView, &ItemTableView::currentCellChosen, this, &MainWindow::followCurrentRow);
    connect(m_itemView, &ItemTableView::doubleClickedRow, this, &MainWindow::openItemLink);
    connect(m_itemView, &ItemTableView::popupRequested, this,
            [this](const QPoint &at) { m_rowMenu->popup(at); });
    connect(m_rowMenu, &QMenu::aboutToShow, this, &MainWindow::prepareRowMenu);
    connect(m_editRowAction, &QAction::triggered, this, &MainWindow::editCurrentRow);
    connect(m_deleteRowAction, &QAction::triggered, this, &MainWindow::deleteCurrentRow);
}
