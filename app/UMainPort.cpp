// SPDX-License-Identifier: MIT
// The hand-over from workers to the window: every call is carried out on the UI thread, one
// worker's calls in the order it made them.
#include "app/UMain.h"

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

template <typename F> void TFrMain::onUiThread(F f)
{
    if (m_closing)
        return;
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

template <typename T, typename F> T TFrMain::askUiThread(F f, T fallback)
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

void TFrMain::clearRunLog()
{
    onUiThread([this] { Memo1->clear(); });
}

void TFrMain::addRunLogLine(const QString &line)
{
    onUiThread([this, line] { Memo1->appendPlainText(line); });
}

void TFrMain::setCountPanel(const QString &text)
{
    onUiThread([this, text] { StatusPanels[4]->setText(text); });
}

void TFrMain::setButtonCaption(const QString &buttonName, const QString &caption)
{
    onUiThread([this, buttonName, caption] {
        if (auto *button = findChild<QPushButton *>(buttonName))
            button->setText(caption);
    });
}

void TFrMain::setUpdateProgress(qint64 maximum, qint64 position)
{
    onUiThread([this, maximum, position] {
        // The bar counts in ints; large downloads are shown in kilobytes.
        const int shift = maximum > std::numeric_limits<int>::max() ? 10 : 0;
        ProgressBar2->setMaximum(int(maximum >> shift));
        ProgressBar2->setValue(int(position >> shift));
    });
}

void TFrMain::setButtonsEnabled(bool idle)
{
    onUiThread([this, idle] {
        RadioGroup1->setEnabled(idle);
        for (QPushButton *button :
             {Button1, Button2, Button3, Button6, Button9, Button10, Button12})
            button->setEnabled(idle);
    });
}

bool TFrMain::appendLinkIfNew(const QString &link)
{
    return askUiThread(
        [this, link] {
            if (!m_links.appendIfNew(link))
                return false;
            ListBox1->addItem(link);
            return true;
        },
        false);
}

int TFrMain::linkCount()
{
    return askUiThread([this] { return m_links.count(); }, m_links.count());
}

QString TFrMain::watermarkText()
{
    return askUiThread([this] { return Edit4->text(); }, QString());
}

bool TFrMain::skipMainPictures()
{
    return askUiThread([this] { return cbDL->isChecked(); }, false);
}

bool TFrMain::skipProperties()
{
    return askUiThread([this] { return cbDLXX->isChecked(); }, false);
}

bool TFrMain::titleWithPrice()
{
    return askUiThread([this] { return cbDLJG->isChecked(); }, false);
}
