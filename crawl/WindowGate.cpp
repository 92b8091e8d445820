// SPDX-License-Identifier: MIT
#include "crawl/WindowGate.h"

WindowGate::WindowGate(WindowPort &window) : m_window(&window) {}

void WindowGate::close()
{
    // The write lock waits until every tell or ask holding the read lock has returned. The window
    // is nulled only then, so later calls see nullptr and are dropped.
    QWriteLocker lock(&m_lock);
    m_window = nullptr;
}

template <typename Call> void WindowGate::tell(Call call)
{
    // The read lock is held across the whole window call, not just the null check; that is what
    // lets close() wait for calls in progress. Several crawls can hold it at once.
    QReadLocker lock(&m_lock);
    if (m_window)
        call(*m_window);
}

template <typename T, typename Call> T WindowGate::ask(T closedAnswer, Call call)
{
    QReadLocker lock(&m_lock);
    // A closed gate returns closedAnswer without touching the window, e.g. appendLinkIfNew answers
    // false and linkCount answers 0.
    return m_window ? call(*m_window) : closedAnswer;
}

void WindowGate::clearRunLog()
{
    tell([](WindowPort &window) { window.clearRunLog(); });
}

void WindowGate::addRunLogLine(const QString &line)
{
    tell([&](WindowPort &window) { window.addRunLogLine(line); });
}

void WindowGate::setCountPanel(const QString &text)
{
    tell([&](WindowPort &window) { window.setCountPanel(text); });
}

void WindowGate::setButtonCaption(CommandButton button, const QString &caption)
{
    tell([&](WindowPort &window) { window.setButtonCaption(button, caption); });
}

void WindowGate::setUpdateProgress(qint64 maximum, qint64 position)
{
    tell([&](WindowPort &window) { window.setUpdateProgress(maximum, position); });
}

void WindowGate::setRunProgress(int done, int total)
{
    tell([&](WindowPort &window) { window.setRunProgress(done, total); });
}

void WindowGate::showRunSummary(const QString &text)
{
    tell([&](WindowPort &window) { window.showRunSummary(text); });
}

void WindowGate::setButtonsEnabled(bool idle)
{
    tell([&](WindowPort &window) { window.setButtonsEnabled(idle); });
}

bool WindowGate::appendLinkIfNew(const QString &link)
{
    // Once closed, false is answered, so a caller counting its appends counts none for links that
    // never reached the list.
    return ask(false, [&](WindowPort &window) { return window.appendLinkIfNew(link); });
}

int WindowGate::linkCount()
{
    return ask(0, [](WindowPort &window) { return window.linkCount(); });
}

QString WindowGate::watermarkText()
{
    return ask(QString(), [](WindowPort &window) { return window.watermarkText(); });
}

bool WindowGate::skipMainPictures()
{
    return ask(false, [](WindowPort &window) { return window.skipMainPictures(); });
}

bool WindowGate::skipProperties()
{
    return ask(false, [](WindowPort &window) { return window.skipProperties(); });
}

bool WindowGate::titleWithPrice()
{
    return ask(false, [](WindowPort &window) { return window.titleWithPrice(); });
}
