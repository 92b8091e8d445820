// SPDX-License-Identifier: MIT
#pragma once

#include "crawl/LinkList.h"
#include "util/Config.h"
#include "util/DataSource.h"
#include "util/LinkKind.h"
#include "util/WindowPort.h"

#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <memory>

class ExportRun;
class HarvestRun;
class LinkEntry;
class PictureDownload;
class ItemEditor;
class ItemTable;
class UserDialogs;
class PageCache;
class SelfUpdate;
struct RunningProgram;
struct UpdateManifest;
class ItemTableView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolButton;
class QWebEngineView;

// The main window: tool bar, five pages switched by it (welcome, item search, settings, run
// log, help) and the status bar. It owns the item table and the link list, restores them and
// the settings when it is created and saves them when it is destroyed, relative to the working
// directory. Workers reach it only through WindowPort, whose calls it carries out on the UI
// thread in the order each worker issued them.
//
// Every control carries its design name as objectName ("Button6", "StringGrid1", "Edit4", ...).
class MainWindow : public QMainWindow, public WindowPort
{
    Q_OBJECT

public:
    // cachePath: where the page cache lies (the program's folder unless a test says otherwise);
    // dialogs: how the window asks the user, the modal dialogs when none is given.
    explicit MainWindow(const QString &cachePath = defaultCachePath(),
                        std::shared_ptr<UserDialogs> dialogs = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    static QString defaultCachePath();

    // The program an update replaces and how it ends: this program unless a test says otherwise.
    void setUpdateTarget(RunningProgram program);
    // How long unsaved work waits for its save when nothing else saves it first.
    void setAutosaveInterval(int ms);

    ItemTable &itemTable() { return *m_table; }
    LinkList &linkList() { return m_links; }

    // The window's width or height for a screen's: four fifths, the fifth cut off by integer
    // division.
    static int fourFifths(int screenSize) { return screenSize - screenSize / 5; }

    // WindowPort: any thread.
    void clearRunLog() override;
    void addRunLogLine(const QString &line) override;
    void setCountPanel(const QString &text) override;
    void setButtonCaption(CommandButton button, const QString &caption) override;
    void setUpdateProgress(qint64 maximum, qint64 position) override;
    void setExportProgress(int done, int total) override;
    void setRunProgress(int done, int total) override;
    void showRunSummary(const QString &text) override;
    void setButtonsEnabled(bool idle) override;
    bool appendLinkIfNew(const QString &link) override;
    int linkCount() override;
    QString watermarkText() override;
    bool skipMainPictures() override;
    bool skipProperties() override;
    bool titleWithPrice() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout, one builder per part of the window.
    void createMenuBar();
    void createToolBar();
    void createPages();
    QWidget *createWelcomePage();
    QWidget *createSearchPage();
    QWidget *createSettingsPage();
    QWidget *createLogPage();
    QWidget *createHelpPage();
    void createStatusBar();
    void connectCommands();

    // Start-up and shutdown.
    void setUp(const QString &cachePath);
    void openPageCache(const QString &cachePath);
    void firstShow();
    void shutDown();
    void restoreState();
    void keepDamagedStateFile(const QString &path, const QString &reason);
    // Writes the three state files; the errors, one per file that could not be written.
    QStringList writeStateFiles();
    // The shutdown's save: every error is shown.
    void saveState();
    // The saves while the program runs: after a harvest run, a crawl, a batch edit or an editor
    // save, and on a timer while work is unsaved.
    void markWorkUnsaved();
    void saveWork();
    void watchForUnsavedWork();
    void reportStartupErrors();

    // Commands of the window.
    void showPage(QWidget *page);
    void showHelp();
    void contactVendor();
    void exitProgram();
    void changeDataSource();
    void selectAllRows();
    void invertSelection();
    void startHarvest();
    void exportPackage();
    void stopRun();
    bool isStoppableRunOn() const;
    void addLink();
    void showLinkSample();
    void removeLink();
    void clearLinks();
    void clearTemporaryFiles();
    void navigateToVendorPage(QWebEngineView *browser, const QString &textName);
    void refreshLinkBox();
    DataSource dataSource() const;
    LinkKind linkKind() const;

    // The item table's popup menu and row commands.
    void followCurrentRow(int col, int row);
    void openItemLink(int row);
    void prepareRowMenu();
    void editCurrentRow();
    void deleteCurrentRow();
    void deleteSelectedRows();
    void clearItemTable();
    void showItemCounts();
    bool isItemRow(int row) const;
    // Asks about the editor's unsaved changes before they would be lost, and saves them on Yes;
    // false when the user cancels (or the save fails): the editor keeps its row.
    bool settleEditorChanges();

    // Self-update: the check with its questions, the download's end, the replacement.
    void connectUpdate();
    void checkForUpdate(bool reportUpToDate);
    void startUpdateDownload(const UpdateManifest &manifest);
    void updateDownloadFailed();
    void updateDownloadReady();
    void updateCannotBeInstalled(const QString &message);
    // The picture download of the selected rows.
    void downloadPictures();
    void showPictureProgress(int saved, int failed, int found);

    // Batch edits.
    void applyWatermarkToSelected();
    void replaceTitlesFromFile();
    void tidyWatermarkText();

    // Runs f on the UI thread: at once when called there, otherwise queued behind the caller's
    // earlier calls. Nothing runs once shutdown has begun.
    template <typename F> void onUiThread(F f);
    // Runs f on the UI thread and gives its answer, waiting for it from a worker; the fallback
    // once shutdown has begun.
    template <typename T, typename F> T askUiThread(F f, T fallback);

    // Set when shutdown begins; read by workers until they have ended, so declared first.
    std::atomic<bool> m_closing = false;
    // The configuration of the program's run, as it stood when the window was created.
    const Config m_config;
    bool m_shown = false;
    // The sample text the link type last put into the link field.
    QString m_shownSample;
    // The data source whose links and rows the window holds: the one checked before a change.
    int m_shownDataSource = 0;
    QStringList m_startupErrors;
    // State files that failed to load and could not be renamed aside: never saved over.
    QStringList m_unmovableDamagedFiles;
    std::shared_ptr<UserDialogs> m_dialogs;
    // Changes to the table or the link list not yet in the state files.
    bool m_unsavedWork = false;
    QTimer *m_autosaveTimer = nullptr;
    QStringList m_lastAutosaveErrors;

    std::unique_ptr<ItemTable> m_table;
    LinkList m_links;
    std::unique_ptr<PageCache> m_pageCache;
    // Declared after the table and the window's state: destroyed first, and waits for its
    // workers, which write into the table and call the window.
    std::unique_ptr<HarvestRun> m_harvest;
    // Shop crawls; like the harvest, destroyed before the table and the link list.
    std::unique_ptr<LinkEntry> m_linkEntry;
    // The self-update; its download calls the window, so it too goes before the window's state.
    std::unique_ptr<SelfUpdate> m_update;
    // The user chose to replace the program when the window is closed with its close box.
    bool m_installUpdateOnClose = false;
    // Picture downloads; like the harvest, destroyed before the table.
    std::unique_ptr<PictureDownload> m_pictures;
    // The export; like the harvest, destroyed before the table and the page cache it reads.
    std::unique_ptr<ExportRun> m_export;
    // The item editor: a window of its own, created hidden after the main window.
    std::unique_ptr<ItemEditor> m_editor;

    // Controls, named as in the design.
    QStackedWidget *m_pages = nullptr;
    QWidget *m_welcomePage = nullptr;
    QWidget *m_searchPage = nullptr;
    QWidget *m_settingsPage = nullptr;
    QWidget *m_logPage = nullptr;
    QWidget *m_helpPage = nullptr;
    QToolButton *m_welcomeTool = nullptr;
    QToolButton *m_searchTool = nullptr;
    QToolButton *m_uploadTool = nullptr;
    QToolButton *m_settingsTool = nullptr;
    QToolButton *m_logTool = nullptr;
    QToolButton *m_helpTool = nullptr;
    QToolButton *m_contactTool = nullptr;
    QToolButton *m_exitTool = nullptr;
    QWebEngineView *m_welcomeBrowser = nullptr;
    QWebEngineView *m_helpBrowser = nullptr;
    QGroupBox *m_dataSourceBox = nullptr;
    QButtonGroup *m_dataSourceButtons = nullptr;
    QComboBox *m_linkKindBox = nullptr;
    QPlainTextEdit *m_linkEdit = nullptr;
    QListWidget *m_linkListBox = nullptr;
    QPushButton *m_addLinkButton = nullptr;
    QPushButton *m_invertSelectionButton = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_removeLinkButton = nullptr;
    QPushButton *m_clearLinksButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_deleteSelectedButton = nullptr;
    QPushButton *m_clearTableButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exportOriginalButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_picturesButton = nullptr;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_watermarkButton = nullptr;
    QPushButton *m_clearTemporaryButton = nullptr;
    QPushButton *m_replaceTitlesButton = nullptr;
    ItemTableView *m_itemView = nullptr;
    QMenu *m_rowMenu = nullptr;
    QAction *m_editRowAction = nullptr;
    QAction *m_deleteRowAction = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLineEdit *m_watermarkEdit = nullptr;
    QCheckBox *m_skipPicturesCheck = nullptr;
    QCheckBox *m_skipPropertiesCheck = nullptr;
    QCheckBox *m_titleWithPriceCheck = nullptr;
    QFrame *m_updatePanel = nullptr;
    QProgressBar *m_updateProgress = nullptr;
    QPlainTextEdit *m_runLog = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusPanels[5] = {};
    QProgressBar *m_statusProgress = nullptr;
};
