// SPDX-License-Identifier: MIT
// The window's own commands: pages, help, contact, exit, data source, link list, selection.
#include "app/UMain.h"

#include "app/UserDialogs.h"
#include "app/editor/UInfoEdit.h"
#include "crawl/LinkEntry.h"
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "util/Config.h"
#include "web/Common.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QUrl>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>

void TFrMain::showPage(QWidget *page)
{
    PageControl1->setCurrentWidget(page);
}

void TFrMain::ToolButton7Click()
{
    showPage(TabSheet5);
    navigateToVendorPage(WebBrowser2, QStringLiteral("help.txt"));
}

void TFrMain::navigateToVendorPage(QWebEngineView *browser, const QString &textName)
{
    // The text file on the vendor's site holds the page's address, relative to the site. It is
    // fetched off the UI thread so that a slow site never freezes the window; a failed fetch
    // gives "error", which the browser shows as an address it cannot open.
    QString site = appConfig().vendorSite;
    if (!site.endsWith(u'/'))
        site += u'/';
    auto *watcher = new QFutureWatcher<QString>(browser);
    connect(watcher, &QFutureWatcher<QString>::finished, browser, [watcher, browser, site] {
        browser->setUrl(QUrl(site).resolved(QUrl(watcher->result())));
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([url = site + textName] {
        TC client;
        return client.HGetTextFileStr(url);
    }));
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
    m_linkEntry->clear();
    ListBox1->clear();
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
    if (m_linkEntry->remove(selected))
        delete ListBox1->takeItem(selected);
}

void TFrMain::Button5Click()
{
    m_linkEntry->clear();
    ListBox1->clear();
}

void TFrMain::Button1Click()
{
    const LinkEntry::AddResult added =
        m_linkEntry->add(edit1->toPlainText(), ComboBox1->currentIndex(), dataSource());
    edit1->setPlainText(added.linkText);
    if (added.appended)
        ListBox1->addItem(added.linkText);
    if (added.alreadyAdded)
        m_dialogs->inform(this, QStringLiteral("这个连接已经添加过了！"));
}

void TFrMain::ComboBox1Change()
{
    edit1->setPlainText(LinkEntry::sampleText(ComboBox1->currentIndex(), dataSource()));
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

void TFrMain::Button6Click()
{
    // The editor's row may move or go while the run appends; it closes without saving.
    m_editor->hide();
    // A harvest works on a copy of the list: the user may change the list while it runs.
    m_harvest->start(dataSource(), m_links.entries());
}
