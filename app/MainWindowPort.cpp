// SPDX-License-Identifier: MIT
// The hand-over from workers to the window: every call is carried out on the UI thread, one
// worker's calls in the order it made them.
#include "app/MainWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

template <typename F> void MainWindow::onUiThread(F f)
{
    if (m_closing)
        return;
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

template <typename T, typename F> T MainWindow::askUiThread(F f, T fallback)
{
    if (m_closing)
        return fallback;
    if (QThread::currentThread() == thread())
        return f();
    // Like a blocking queued call, but the worker keeps an eye on the shutdown while it waits:
    // the UI thread stops answering once it waits for the workers to end, and a worker that
    // waited for an answer then would hold the shutdown up until the wait timed out.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> future = answer->get_future();
    QMetaObject::invokeMethod(
        this, [answer, f = std::move(f)]() mutable { answer->set_value(f()); },
        Qt::QueuedConnection);
    while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (m_closing)
            return fallback;
    }
    return future.get();
}

void MainWindow::clearRunLog()
{
    onUiThread([this] { m_runLog->clear(); });
}

void MainWindow::addRunLogLine(const QString &line)
{
    onUiThread([this, line] { m_runLog->appendPlainText(line); });
}

void MainWindow::setCountPanel(const QString &text)
{
    onUiThread([this, text] { m_statusPanels[4]->setText(text); });
}

void MainWindow::setButtonCaption(CommandButton button, const QString &caption)
{
    onUiThread([this, button, caption] {
        switch (button) {
        case CommandButton::StartHarvest:
            m_startButton->setText(caption);
            break;
        case CommandButton::Export:
            m_exportButton->setText(caption);
            break;
        case CommandButton::DownloadPictures:
            m_picturesButton->setText(caption);
            break;
        }
    });
}

void MainWindow::setUpdateProgress(qint64 maximum, qint64 position)
{
    onUiThread([this, maximum, position] {
        // The bar counts in ints; large downloads are shown in kilobytes.
        const int shift = maximum > std::numeric_limits<int>::max() ? 10 : 0;
        m_updateProgress->setMaximum(int(maximum >> shift));
        m_updateProgress->setValue(int(position >> shift));
    });
}

void MainWindow::setExportProgress(int done, int total)
{
    setRunProgress(done, total);
}

void MainWindow::setRunProgress(int done, int total)
{
    onUiThread([this, done, total] {
        m_statusProgress->setVisible(total > 0);
        m_statusProgress->setMaximum(std::max(total, 1));
        m_statusProgress->setValue(done);
    });
}

void MainWindow::showRunSummary(const QString &text)
{
    onUiThread([this, text] { m_statusPanels[4]->setText(text); });
}

void MainWindow::setButtonsEnabled(bool idle)
{
    onUiThread([this, idle] {
        // Only a harvest or a crawl can be stopped; an export or a picture download runs on.
        m_stopButton->setEnabled(!idle && isStoppableRunOn());
        m_dataSourceBox->setEnabled(idle);
        for (QPushButton *button : {m_addLinkButton, m_invertSelectionButton, m_selectAllButton,
                                    m_startButton, m_exportButton, m_picturesButton,
                                    m_watermarkButton, m_deleteSelectedButton, m_clearTableButton})
            button->setEnabled(idle);
        // The end of a harvest run or a crawl: what it brought is saved at once, so that a
        // crash later does not cost it.
        if (idle) {
            markWorkUnsaved();
            saveWork();
        }
    });
}

bool MainWindow::appendLinkIfNew(const QString &link)
{
    return askUiThread(
        [this, link] {
            if (!m_links.appendIfNew(link))
                return false;
            m_linkListBox->addItem(link);
            return true;
        },
        false);
}

int MainWindow::linkCount()
{
    return askUiThread([this] { return m_links.count(); }, m_links.count());
}

QString MainWindow::watermarkText()
{
    return askUiThread([this] { return m_watermarkEdit->text(); }, QString());
}

bool MainWindow::skipMainPictures()
{
    return askUiThread([this] { return m_skipPicturesCheck->isChecked(); }, false);
}

bool MainWindow::skipProperties()
{
    return askUiThread([this] { return m_skipPropertiesCheck->isChecked(); }, false);
}

bool MainWindow::titleWithPrice()
{
    return askUiThread([this] { return m_titleWithPriceCheck->isChecked(); }, false);
}
