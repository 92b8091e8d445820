// SPDX-License-Identifier: MIT
// The main window's frame: menu bar, tool bar, the pages but the item search page, status bar.
#include "app/QuietWebPage.h"
#include "app/UMain.h"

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

// Buttons carry their design name as objectName, which is how setButtonCaption finds one: a worker
// names the button, and findChild looks it up by this string.
QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QWebEngineView *makeBrowser(const char *name, QuietWebPage::NewWindows newWindows, QWidget *parent)
{
    // The page is parented to the browser, so the browser deletes it; its newWindows setting
    // decides what happens when the loaded site asks for a new window.
    auto *browser = new QWebEngineView(parent);
    browser->setObjectName(QString::fromLatin1(name));
    browser->setPage(new QuietWebPage(newWindows, browser));
    return browser;
}

QWidget *makePage(const char *name, const QString &caption)
{
    // The page is built without a parent and belongs to nobody until createPages adds it to
    // PageControl1, which then owns it; the caption is kept only as its window title, since the
    // stacked widget shows no tabs.
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(caption);
    return page;
}

// A page that is one browser from edge to edge; the browser is handed back through browser.
QWidget *makeBrowserPage(const char *pageName, const QString &caption, const char *browserName,
                         QuietWebPage::NewWindows newWindows, QWebEngineView *&browser)
{
    QWidget *page = makePage(pageName, caption);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Assigning through the reference fills the caller's member, for example WebBrowser1, before
    // the page is returned.
    browser = makeBrowser(browserName, newWindows, page);
    layout->addWidget(browser);
    return page;
}

} // namespace

void TFrMain::createMenuBar()
{
    // menuBar() creates the window's bar on first use; the settings menu gets no actions here, and
    // About is the help menu's one entry.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *settings = bar->addMenu(QStringLiteral("系统设置"));
    settings->setObjectName(QStringLiteral("MenuSettings"));
    QMenu *help = bar->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addAction(QStringLiteral("关于"))->setObjectName(QStringLiteral("MenuAbout"));
}

void TFrMain::createToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // The bar stays fixed at the top: it can neither be dragged nor torn off.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, bar);
    // Icons come from the :/icons resource registered by Q_INIT_RESOURCE in the constructor, which
    // runs before this builder; the icon argument is the file name without .png, so "help" loads
    // :/icons/help.png.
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
    ToolButton1 = add("ToolButton1", QStringLiteral("欢迎使用"), "welcome");
    ToolButton2 = add("ToolButton2", QStringLiteral("商品下载"), "search");
    ToolButton8 = add("ToolButton8", QStringLiteral("商品上传"), "upload");
    ToolButton3 = add("ToolButton3", QStringLiteral("设置"), "settings");
    ToolButton4 = add("ToolButton4", QStringLiteral("运行日志"), "log");
    ToolButton7 = add("ToolButton7", QStringLiteral("帮助"), "help");
    ToolButton6 = add("ToolButton6", QStringLiteral("客服"), "contact");
    bar->addSeparator()->setObjectName(QStringLiteral("ToolButton10"));
    ToolButton9 = add("ToolButton9", QStringLiteral("退出"), "exit");
}

void TFrMain::createPages()
{
    // A stacked widget has no tabs: the pages are switched by the tool bar only.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Pages are built in design order and added in the same order, so the stack's indices 0 to 4
    // match TabSheet1 to TabSheet5.
    TabSheet1 = createWelcomePage();
    TabSheet2 = createSearchPage();
    TabSheet3 = createSettingsPage();
    TabSheet4 = createLogPage();
    TabSheet5 = createHelpPage();
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5})
        PageControl1->addWidget(page);
    PageControl1->setCurrentWidget(TabSheet1);
    setCentralWidget(PageControl1);
}

QWidget *TFrMain::createWelcomePage()
{
    // The welcome browser drops any request for a new window, while the help browser below hands
    // such links to the system browser.
    return makeBrowserPage("TabSheet1", QStringLiteral("欢迎使用"), "WebBrowser1",
                           QuietWebPage::NewWindows::Cancel, WebBrowser1);
}

QWidget *TFrMain::createHelpPage()
{
    return makeBrowserPage("TabSheet5", QStringLiteral("帮助中心"), "WebBrowser2",
                           QuietWebPage::NewWindows::OpenInSystemBrowser, WebBrowser2);
}

QWidget *TFrMain::createSettingsPage()
{
    QWidget *page = makePage("TabSheet3", QStringLiteral(" 设 置 "));
    auto *grid = new QGridLayout(page);
    // Column 4 holds nothing and takes all spare width, so the controls in columns 0 to 3 keep
    // their natural sizes.
    grid->setColumnStretch(4, 1);

    Button11 = makeButton("Button11", QStringLiteral("检测更新"), page);
    auto *label4 = new QLabel(QStringLiteral("当前版本:"), page);
    label4->setObjectName(QStringLiteral("Label4"));
    // Label5 starts empty; FormCreate fills it with the program's version.
    Label5 = new QLabel(page);
    Label5->setObjectName(QStringLiteral("Label5"));
    Button13 = makeButton("Button13", QStringLiteral("清除临时数据"), page);
    grid->addWidget(Button11, 0, 0);
    grid->addWidget(label4, 0, 1);
    grid->addWidget(Label5, 0, 2);
    grid->addWidget(Button13, 0, 3);

    auto *label7 = new QLabel(QStringLiteral("水印文字:"), page);
    label7->setObjectName(QStringLiteral("Label7"));
    Edit4 = new QLineEdit(page);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    // The window filters Edit4's events so that, when it loses focus, eventFilter calls Edit4Exit.
    Edit4->installEventFilter(this);
    grid->addWidget(label7, 1, 0);
    // Edit4 spans columns 1 to 3, the width of the version row above.
    grid->addWidget(Edit4, 1, 1, 1, 3);

    cbDL = new QCheckBox(QStringLiteral("不下载商品主图"), page);
    cbDL->setObjectName(QStringLiteral("cbDL"));
    cbDLXX = new QCheckBox(QStringLiteral("不下载商品属性"), page);
    cbDLXX->setObjectName(QStringLiteral("cbDLXX"));
    cbDLJG = new QCheckBox(QStringLiteral("标题合并价格"), page);
    cbDLJG->setObjectName(QStringLiteral("cbDLJG"));
    grid->addWidget(cbDL, 2, 0, 1, 2);
    grid->addWidget(cbDLXX, 3, 0, 1, 2);
    grid->addWidget(cbDLJG, 4, 0, 1, 2);

    // The update's progress, shown only while a download runs.
    Panel6 = new QFrame(page);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QHBoxLayout(Panel6);
    auto *label2 = new QLabel(QStringLiteral("更新中"), Panel6);
    label2->setObjectName(QStringLiteral("Label2"));
    // setUpdateProgress sets this bar's maximum and value on behalf of worker threads.
    ProgressBar2 = new QProgressBar(Panel6);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    panelLayout->addWidget(label2);
    panelLayout->addWidget(ProgressBar2, 1);
    Panel6->hide();
    grid->addWidget(Panel6, 5, 0, 1, 4);

    Button16 = makeButton("Button16", QStringLiteral("批量替换宝贝名称"), page);
    grid->addWidget(Button16, 6, 0);
    // The empty row 7 soaks up the remaining height, keeping rows 0 to 6 at the top of the page.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *TFrMain::createLogPage()
{
    QWidget *page = makePage("TabSheet4", QStringLiteral(" 日 志 "));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Memo1 is the run log that workers clear and append to through WindowPort.
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read, but neither typed into nor focused.
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0x00, 0xd0, 0x40));
    Memo1->setPalette(palette);
    layout->addWidget(Memo1);
    return page;
}

void TFrMain::createStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 to 3 get these widths as fixed sizes; panel 4's 50 is only its minimum.
    static const int widths[5] = {200, 20, 200, 200, 50};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The last panel takes the rest of the bar, as the count texts are wider than it.
        if (i < 4)
            panel->setFixedWidth(widths[i]);
        else
            panel->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(panel, i == 4 ? 1 : 0);
        // StatusPanels[4] is the panel setCountPanel writes; panel 1's caption set below is
        // cleared again by FormCreate, which runs after this builder.
        StatusPanels[i] = panel;
    }
    // Right-aligned so the caption sits against the progress panel to its right.
    StatusPanels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPanels[1]->setText(QStringLiteral("进度条说明："));
    StatusPanels[3]->setText(QStringLiteral("版本2015年1月2日10:30:02"));

    // The progress panel hosts ProgressBar1 over its whole area; no command shows it.
    ProgressBar1 = new QProgressBar(StatusPanels[2]);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto *host = new QHBoxLayout(StatusPanels[2]);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(ProgressBar1);
    ProgressBar1->hide();
}
