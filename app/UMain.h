// SPDX-License-Identifier: MIT
#pragma once

#include "crawl/LinkList.h"
#include "util/WindowPort.h"

#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <memory>

class HarvestRun;
class LinkEntry;
class TFInfoEdit;
class ItemTable;
class UserDialogs;
class PageCache;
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
class QToolButton;
class QWebEngineView;

// The main window: tool bar, five pages switched by it (welcome, item search, settings, run
// log, help) and the status bar. It owns the item table and the link list, restores them and
// the settings when it is created and saves them when it is destroyed, relative to the working
// directory. Workers reach it only through WindowPort, whose calls it carries out on the UI
// thread in the order each worker issued them.
//
// Every control carries its design name as objectName ("Button6", "StringGrid1", "Edit4", ...).
class TFrMain : public QMainWindow, public WindowPort
{
    Q_OBJECT

public:
    // cachePath: where the page cache lies (the program's folder unless a test says otherwise);
    // dialogs: how the window asks the user, the modal dialogs when none is given.
    explicit TFrMain(const QString &cachePath = defaultCachePath(),
                     std::shared_ptr<UserDialogs> dialogs = {}, QWidget *parent = nullptr);
    ~TFrMain() override;

    static QString defaultCachePath();

    ItemTable &itemTable() { return *m_table; }
    LinkList &linkList() { return m_links; }

    // The window's width or height for a screen's: four fifths, the fifth cut off by integer
    // division.
    static int fourFifths(int screenSize) { return screenSize - screenSize / 5; }

    // WindowPort: any thread.
    void clearRunLog() override;
    void addRunLogLine(const QString &line) override;
    void setCountPanel(const QString &text) override;
    void setButtonCaption(const QString &buttonName, const QString &caption) override;
    void setUpdateProgress(qint64 maximum, qint64 position) override;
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
    void FormCreate(const QString &cachePath);
    void openPageCache(const QString &cachePath);
    void FormShow();
    void FormDestroy();
    void restoreState();
    void keepDamagedStateFile(const QString &path, const QString &reason);
    void saveState();
    void reportStartupErrors();

    // Commands of the window.
    void showPage(QWidget *page);
    void ToolButton7Click();
    void ToolButton6Click();
    void ToolButton9Click();
    void RadioGroup1Click();
    void Button3Click();
    void Button2Click();
    void Button6Click();
    void Button1Click();
    void ComboBox1Change();
    void Button4Click();
    void Button5Click();
    void Button13Click();
    void navigateToVendorPage(QWebEngineView *browser, const QString &textName);
    void refreshLinkBox();
    int dataSource() const;

    // The item table's popup menu and row commands.
    void StringGrid1Click(int col, int row);
    void StringGrid1DblClick(int row);
    void PopupMenuGridPopup();
    void N1Click();
    void N2Click();
    bool isItemRow(int row) const;

    // Batch edits.
    void Button12Click();
    void Button16Click();
    void Edit4Exit();

    // Runs f on the UI thread: at once when called there, otherwise queued behind the caller's
    // earlier calls. Nothing runs once shutdown has begun.
    template <typename F> void onUiThread(F f);
    // Runs f on the UI thread and gives its answer, waiting for it from a worker; the fallback
    // once shutdown has begun.
    template <typename T, typename F> T askUiThread(F f, T fallback);

    // Set when shutdown begins; read by workers until they have ended, so declared first.
    std::atomic<bool> m_closing = false;
    bool m_shown = false;
    QStringList m_startupErrors;
    // State files that failed to load and could not be renamed aside: never saved over.
    QStringList m_unmovableDamagedFiles;
    std::shared_ptr<UserDialogs> m_dialogs;

    std::unique_ptr<ItemTable> m_table;
    LinkList m_links;
    std::unique_ptr<PageCache> m_pageCache;
    // Declared after the table and the window's state: destroyed first, and waits for its
    // workers, which write into the table and call the window.
    std::unique_ptr<HarvestRun> m_harvest;
    // Shop crawls; like the harvest, destroyed before the table and the link list.
    std::unique_ptr<LinkEntry> m_linkEntry;
    // The item editor: a window of its own, created hidden after the main window.
    std::unique_ptr<TFInfoEdit> m_editor;

    // Controls, named as in the design.
    QStackedWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QToolButton *ToolButton8 = nullptr;
    QToolButton *ToolButton3 = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QToolButton *ToolButton7 = nullptr;
    QToolButton *ToolButton6 = nullptr;
    QToolButton *ToolButton9 = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QWebEngineView *WebBrowser2 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup1Buttons = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPlainTextEdit *edit1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    QPushButton *Button9 = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *Button11 = nullptr;
    QPushButton *Button12 = nullptr;
    QPushButton *Button13 = nullptr;
    QPushButton *Button16 = nullptr;
    ItemTableView *StringGrid1 = nullptr;
    QMenu *PopupMenuGrid = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QCheckBox *cbDL = nullptr;
    QCheckBox *cbDLXX = nullptr;
    QCheckBox *cbDLJG = nullptr;
    QFrame *Panel6 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanels[5] = {};
    QProgressBar *ProgressBar1 = nullptr;
};
