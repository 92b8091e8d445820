// SPDX-License-Identifier: MIT
// The main window's frame: menu bar, tool bar, the pages but the item search page, status bar.
#include "app/AboutText.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/QuietWebPage.h"
#include "app/UserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// The web page is created with the browser as its parent, so it lives and dies with the browser;
// newWindows is handed to the page, which decides what happens to links that ask for a new window.
QWebEngineView *makeBrowser(const char *name, QuietWebPage::NewWindows newWindows, QWidget *parent)
{
    auto *browser = new QWebEngineView(parent);
    browser->setObjectName(QString::fromLatin1(name));
    browser->setPage(new QuietWebPage(newWindows, browser));
    return browser;
}

// A page that is one browser from edge to edge; the browser is handed back through browser.
QWidget *makeBrowserPage(const char *pageName, const QString &caption, const char *browserName,
                         QuietWebPage::NewWindows newWindows, QWebEngineView *&browser)
{
    QWidget *page = makePage(pageName, caption);
    auto *layout = new QVBoxLayout(page);
    // No margins, so the browser fills the page to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    browser = makeBrowser(browserName, newWindows, page);
    layout->addWidget(browser);
    return page;
}

} // namespace

// The settings menu is built and named even though it is hidden, so its objectName can still be
// found. The About entry goes through m_dialogs, so a window built with other UserDialogs shows
// the text through those.
void MainWindow::createMenuBar()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *settings = bar->addMenu(QStringLiteral("系统设置"));
    settings->setObjectName(QStringLiteral("MenuSettings"));
    // It has no entries yet: an empty menu would only open onto nothing.
    settings->menuAction()->setVisible(false);
    QMenu *help = bar->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    QAction *about = help->addAction(QStringLiteral("关于"));
    about->setObjectName(QStringLiteral("MenuAbout"));
    connect(about, &QAction::triggered, this,
            [this] { m_dialogs->inform(this, about::aboutText(), QStringLiteral("关于")); });
}

void MainWindow::createToolBar()
{
    // The bar can be neither moved nor torn off, so the tool buttons always stay across the top of
    // the window.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, bar);
    // Each button's icon comes from the resource path built from icon, so "welcome" loads
    // ":/icons/welcome.png". The buttons appear on the bar in the order the calls below add them,
    // whatever number their design name carries.
    auto add = [bar](const char *name, const QString &caption, const char *icon) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon))));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumWidth(64);
        bar->addWidget(button);
        return button;
    };
    m_welcomeTool = add("ToolButton1", QStringLiteral("欢迎使用"), "welcome");
    m_searchTool = add("ToolButton2", QStringLiteral("商品下载"), "search");
    // The upload button keeps its place and design name between search and settings although it
    // has no command.
    m_uploadTool = add("ToolButton8", QStringLiteral("商品上传"), "upload");
    // Not built yet: it says so instead of doing nothing when clicked.
    m_uploadTool->setEnabled(false);
    m_uploadTool->setToolTip(QStringLiteral("商品上传功能尚未提供"));
    m_settingsTool = add("ToolButton3", QStringLiteral("设置"), "settings");
    m_logTool = add("ToolButton4", QStringLiteral("运行日志"), "log");
    m_helpTool = add("ToolButton7", QStringLiteral("帮助"), "help");
    m_contactTool = add("ToolButton6", QStringLiteral("客服"), "contact");
    // The separator gets a design name too, "ToolButton10", although it is an action rather than a
    // button.
    bar->addSeparator()->setObjectName(QStringLiteral("ToolButton10"));
    m_exitTool = add("ToolButton9", QStringLiteral("退出"), "exit");
}

void MainWindow::createPages()
{
    // A stacked widget has no tabs: the pages are switched by the tool bar only.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Every page is built before any is added, so the stack's order is the order of the loop
    // below. It runs welcome, search, settings, log, help, and the welcome page is the one shown
    // at start.
    m_welcomePage = createWelcomePage();
    m_searchPage = createSearchPage();
    m_settingsPage = createSettingsPage();
    m_logPage = createLogPage();
    m_helpPage = createHelpPage();
    for (QWidget *page : {m_welcomePage, m_searchPage, m_settingsPage, m_logPage, m_helpPage})
        m_pages->addWidget(page);
    m_pages->setCurrentWidget(m_welcomePage);
    setCentralWidget(m_pages);
}

QWidget *MainWindow::createWelcomePage()
{
    // Links that ask for a new window are cancelled here, while the help page hands them to the
    // system browser.
    return makeBrowserPage("TabSheet1", QStringLiteral("欢迎使用"), "WebBrowser1",
                           QuietWebPage::NewWindows::Cancel, m_welcomeBrowser);
}

QWidget *MainWindow::createHelpPage()
{
    return makeBrowserPage("TabSheet5", QStringLiteral("帮助中心"), "WebBrowser2",
                           QuietWebPage::NewWindows::OpenInSystemBrowser, m_helpBrowser);
}

QWidget *MainWindow::createSettingsPage()
{
    QWidget *page = makePage("TabSheet3", QStringLiteral(" 设 置 "));
    auto *grid = new QGridLayout(page);
    // Column 4 takes all spare width, so columns 0 to 3 stay as narrow as their controls.
    grid->setColumnStretch(4, 1);

    m_updateButton = makeButton("Button11", QStringLiteral("检测更新"), page);
    auto *label4 = new QLabel(QStringLiteral("当前版本:"), page);
    label4->setObjectName(QStringLiteral("Label4"));
    m_versionLabel = new QLabel(page);
    m_versionLabel->setObjectName(QStringLiteral("Label5"));
    m_clearTemporaryButton = makeButton("Button13", QStringLiteral("清除临时数据"), page);
    grid->addWidget(m_updateButton, 0, 0);
    grid->addWidget(label4, 0, 1);
    grid->addWidget(m_versionLabel, 0, 2);
    grid->addWidget(m_clearTemporaryButton, 0, 3);

    auto *label7 = new QLabel(QStringLiteral("水印文字:"), page);
    label7->setObjectName(QStringLiteral("Label7"));
    m_watermarkEdit = new QLineEdit(page);
    m_watermarkEdit->setObjectName(QStringLiteral("Edit4"));
    // The window's eventFilter sees the field's events before the field does.
    m_watermarkEdit->installEventFilter(this);
    grid->addWidget(label7, 1, 0);
    // The watermark field spans columns 1 to 3, level with the update row above it.
    grid->addWidget(m_watermarkEdit, 1, 1, 1, 3);

    m_skipPicturesCheck = new QCheckBox(QStringLiteral("不下载商品主图"), page);
    m_skipPicturesCheck->setObjectName(QStringLiteral("cbDL"));
    m_skipPropertiesCheck = new QCheckBox(QStringLiteral("不下载商品属性"), page);
    m_skipPropertiesCheck->setObjectName(QStringLiteral("cbDLXX"));
    m_titleWithPriceCheck = new QCheckBox(QStringLiteral("标题合并价格"), page);
    m_titleWithPriceCheck->setObjectName(QStringLiteral("cbDLJG"));
    grid->addWidget(m_skipPicturesCheck, 2, 0, 1, 2);
    grid->addWidget(m_skipPropertiesCheck, 3, 0, 1, 2);
    grid->addWidget(m_titleWithPriceCheck, 4, 0, 1, 2);

    // The update's progress, shown only while a download runs.
    m_updatePanel = new QFrame(page);
    m_updatePanel->setObjectName(QStringLiteral("Panel6"));
    m_updatePanel->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QHBoxLayout(m_updatePanel);
    auto *label2 = new QLabel(QStringLiteral("更新中"), m_updatePanel);
    label2->setObjectName(QStringLiteral("Label2"));
    m_updateProgress = new QProgressBar(m_updatePanel);
    m_updateProgress->setObjectName(QStringLiteral("ProgressBar2"));
    panelLayout->addWidget(label2);
    panelLayout->addWidget(m_updateProgress, 1);
    // Hidden from the start, so the panel takes no room until a download shows it.
    m_updatePanel->hide();
    grid->addWidget(m_updatePanel, 5, 0, 1, 4);

    m_replaceTitlesButton = makeButton("Button16", QStringLiteral("批量替换宝贝名称"), page);
    grid->addWidget(m_replaceTitlesButton, 6, 0);
    // The empty row 7 takes all spare height, so the rows above stay packed at the top.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *MainWindow::createLogPage()
{
    QWidget *page = makePage("TabSheet4", QStringLiteral(" 日 志 "));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_runLog = new QPlainTextEdit(page);
    m_runLog->setObjectName(QStringLiteral("Memo1"));
    // Read, but neither typed into nor focused.
    m_runLog->setReadOnly(true);
    m_runLog->setFocusPolicy(Qt::NoFocus);
    m_runLog->setTextInteractionFlags(Qt::NoTextInteraction);
    m_runLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_runLog->palette();
    palette.setColor(QPalette::Base, Qt::black);
    // Green text on black; the palette is set on this widget only, so the rest of the window keeps
    // its colours.
    palette.setColor(QPalette::Text, QColor(0x00, 0xd0, 0x40));
    m_runLog->setPalette(palette);
    layout->addWidget(m_runLog);
    return page;
}

void MainWindow::createStatusBar()
{
    m_statusBar = statusBar();
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    // Panel widths in pixels, by index: 0 free text, 1 the progress caption, 2 the progress bar's
    // host, 3 the version, 4 the counts and run summaries.
    static const int widths[5] = {200, 20, 200, 200, 50};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(m_statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The last panel takes the rest of the bar, as the count texts are wider than it.
        if (i < 4)
            panel->setFixedWidth(widths[i]);
        else
            panel->setMinimumWidth(widths[i]);
        m_statusBar->addWidget(panel, i == 4 ? 1 : 0);
        m_statusPanels[i] = panel;
    }
    // Right-aligned, so the caption sits against panel 2, whose bar it describes.
    m_statusPanels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_statusPanels[1]->setText(QStringLiteral("进度条说明："));
    m_statusPanels[3]->setText(about::versionPanelText());

    // The progress panel hosts m_statusProgress over its whole area, shown while a harvest, a
    // crawl, an export or a picture download runs.
    m_statusProgress = new QProgressBar(m_statusPanels[2]);
    m_statusProgress->setObjectName(QStringLiteral("ProgressBar1"));
    // Shows the value over the maximum, such as "3 / 10". The picture download puts its own format
    // in place of this one.
    m_statusProgress->setFormat(QStringLiteral("%v / %m"));
    // The layout makes the bar fill panel 2 with no margins; hiding the bar leaves an empty sunken
    // panel.
    auto *host = new QHBoxLayout(m_statusPanels[2]);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_statusProgress);
    m_statusProgress->hide();
}
