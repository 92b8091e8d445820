// SPDX-License-Identifier: MIT
#include "crawl/WindowGate.h"

#include <utility>

namespace {

// The operation on the window while the gate is open; the answer of a closed gate otherwise.
template <typename R, typename... Params, typename... Args>
R callOr(WindowPort *window, R closedAnswer, R (WindowPort::*operation)(Params...),
         Args &&...args)
{
    return window ? (window->*operation)(std::forward<Args>(args)...) : closedAnswer;
}

template <typename... Params, typename... Args>
void call(WindowPort *window, void (WindowPort::*operation)(Params...), Args &&...args)
{
    if (window)
        (window->*operation)(std::forward<Args>(args)...);
}

} // namespace

WindowGate::WindowGate(WindowPort &window) : m_window(&window) {}

void WindowGate::close()
{
    QMutexLocker lock(&m_mutex);
    m_window = nullptr;
}

WindowPort *WindowGate::open() const
{
    QMutexLocker lock(&m_mutex);
    return m_window;
}

// clang-format off
void WindowGate::clearRunLog() { call(open(), &WindowPort::clearRunLog); }
void WindowGate::addRunLogLine(const QString &line) { call(open(), &WindowPort::addRunLogLine, line); }
void WindowGate::setCountPanel(const QString &text) { call(open(), &WindowPort::setCountPanel, text); }
void WindowGate::setButtonCaption(CommandButton button, const QString &caption) { call(open(), &WindowPort::setButtonCaption, button, caption); }
void WindowGate::setUpdateProgress(qint64 maximum, qint64 position) { call(open(), &WindowPort::setUpdateProgress, maximum, position); }
void WindowGate::setButtonsEnabled(bool idle) { call(open(), &WindowPort::setButtonsEnabled, idle); }
bool WindowGate::appendLinkIfNew(const QString &link) { return callOr(open(), false, &WindowPort::appendLinkIfNew, link); }
int WindowGate::linkCount() { return callOr(open(), 0, &WindowPort::linkCount); }
QString WindowGate::watermarkText() { return callOr(open(), QString(), &WindowPort::watermarkText); }
bool WindowGate::skipMainPictures() { return callOr(open(), false, &WindowPort::skipMainPictures); }
bool WindowGate::skipProperties() { return callOr(open(), false, &WindowPort::skipProperties); }
bool WindowGate::titleWithPrice() { return callOr(open(), false, &WindowPort::titleWithPrice); }
// clang-format on
