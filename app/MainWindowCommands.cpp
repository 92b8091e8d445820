// SPDX-License-Identifier: MIT
// The window's own commands: pages, help, contact, exit, data source, link list, selection.
#include "app/MainWindow.h"

#include "app/UserDialogs.h"
#include "app/editor/ItemEditor.h"
#include "crawl/LinkEntry.h"
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "web/WebClient.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>

void MainWindow::showPage(QWidget *page)
{
    m_pages->setCurrentWidget(page);
}

void MainWindow::showHelp()
{
    showPage(m_helpPage);
    checkForUpdate(false);
    navigateToVendorPage(m_helpBrowser, QStringLiteral("help.txt"));
}

void MainWindow::navigateToVendorPage(QWebEngineView *browser, const QString &textName)
{
    // The text file on the vendor's site holds the page's address, relative to the site. It is
    // fetched off the UI thread so that a slow site never freezes the window; a failed fetch
    // gives "error", which the browser shows as an address it cannot open.
    QString site = m_config.vendorSite;
    if (!site.endsWith(u'/'))
        site += u'/';
    auto *watcher = new QFutureWatcher<QString>(browser);
    connect(watcher, &QFutureWatcher<QString>::finished, browser, [watcher, browser, site] {
        browser->setUrl(QUrl(site).resolved(QUrl(watcher->result())));
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([config = m_config, url = site + textName] {
        WebClient client(config);
        return client.fetchVendorText(url);
    }));
}

void MainWindow::contactVendor()
{
    QDesktopServices::openUrl(QUrl(m_config.contactLink));
}

void MainWindow::exitProgram()
{
    // Ends the message loop without closing the window first; the state is saved when the
    // window is destroyed. The editor's unsaved changes are asked about as on closing.
    if (!settleEditorChanges())
        return;
    m_editor->hide();
    QCoreApplication::exit(0);
}

DataSource MainWindow::dataSource() const
{
    // The buttons' ids are the data sources' numbers, and one of them is always checked.
    return dataSourceOfIndex(m_dataSourceButtons->checkedId()).value_or(DataSource::TaoBao);
}

LinkKind MainWindow::linkKind() const
{
    return linkKindOfIndex(m_linkKindBox->currentIndex()).value_or(LinkKind::Item);
}

void MainWindow::changeDataSource()
{
    const int chosen = m_dataSourceButtons->checkedId();
    if (chosen == m_shownDataSource)
        return;
    // The links and rows of the other marketplace are of no use here and go; work the user
    // has is not thrown away without a question.
    const bool work = m_links.count() > 0 || m_table->rowCount() > 1;
    if (work && !m_dialogs->ask(
                    this, QStringLiteral("切换数据来源将清空商品列表和已下载的商品，是否继续？"),
                    UserDialogs::kNotice)) {
        const QSignalBlocker quiet(m_dataSourceButtons);
        m_dataSourceButtons->button(m_shownDataSource)->setChecked(true);
        return;
    }
    m_shownDataSource = chosen;
    m_linkEntry->clear();
    m_linkListBox->clear();
    m_table->resetTable();
}

void MainWindow::refreshLinkBox()
{
    m_linkListBox->clear();
    m_linkListBox->addItems(m_links.entries());
}

void MainWindow::removeLink()
{
    const int selected = m_linkListBox->currentRow();
    if (selected < 0)
        return;
    if (m_linkEntry->remove(selected))
        delete m_linkListBox->takeItem(selected);
}

void MainWindow::clearLinks()
{
    m_linkEntry->clear();
    m_linkListBox->clear();
}

void MainWindow::addLink()
{
    const LinkEntry::AddResult added =
        m_linkEntry->add(m_linkEdit->toPlainText(), linkKind(), dataSource());
    m_linkEdit->setPlainText(added.linkText);
    if (added.empty) {
        m_dialogs->inform(this, QStringLiteral("请输入连接"));
        return;
    }
    m_linkListBox->addItems(added.appended);
    if (!added.alreadyAdded.isEmpty())
        m_dialogs->inform(this, QStringLiteral("这个连接已经添加过了！"));
}

void MainWindow::showLinkSample()
{
    // What the user typed stays; only a blank field or the last sample is replaced.
    const QString sample = LinkEntry::sampleText(linkKind(), dataSource(), m_config);
    m_linkEdit->setPlainText(
        LinkEntry::memoAfterKindChange(m_linkEdit->toPlainText(), m_shownSample, sample));
    m_shownSample = sample;
}

void MainWindow::selectAllRows()
{
    const int rows = m_table->rowCount();
    for (int row = 1; row < rows; ++row)
        m_table->setRowSelected(row, true);
}

void MainWindow::invertSelection()
{
    const int rows = m_table->rowCount();
    for (int row = 1; row < rows; ++row)
        m_table->setRowSelected(row, !m_table->isRowSelected(row));
}

void MainWindow::startHarvest()
{
    // The editor's row may move or go while the run appends; it closes without saving.
    m_editor->hide();
    // A harvest works on a copy of the list: the user may change the list while it runs.
    const QStringList links = m_links.entries();
    const qsizetype known = m_harvest->linksAlreadyHarvested(links).size();
    const bool harvestAgain =
        known > 0 &&
        m_dialogs->ask(
            this, QStringLiteral("有 %1 个连接的商品已在表格中，是否重新搜索这些商品？").arg(known),
            UserDialogs::kNotice);
    m_harvest->start(dataSource(), links, harvestAgain);
}

bool MainWindow::isStoppableRunOn() const
{
    return m_harvest->isRunning() || m_linkEntry->isCrawling();
}

void MainWindow::stopRun()
{
    // The run ends after the link or page in hand; what it harvested stays.
    m_stopButton->setEnabled(false);
    m_harvest->stop();
    m_linkEntry->stopCrawls();
}
