// SPDX-License-Identifier: MIT
#include "crawl/WindowGate.h"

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

void WindowGate::clearRunLog()
{
    if (WindowPort *window = open())
        window->clearRunLog();
}

void WindowGate::addRunLogLine(const QString &line)
{
    if (WindowPort *window = open())
        window->addRunLogLine(line);
}

void WindowGate::setCountPanel(const QString &text)
{
    if (WindowPort *window = open())
        window->setCountPanel(text);
}

void WindowGate::setButtonCaption(CommandButton button, const QString &caption)
{
    if (WindowPort *window = open())
        window->setButtonCaption(button, caption);
}

void WindowGate::setUpdateProgress(qint64 maximum, qint64 position)
{
    if (WindowPort *window = open())
        window->setUpdateProgress(maximum, position);
}

void WindowGate::setButtonsEnabled(bool idle)
{
    if (WindowPort *window = open())
        window->setButtonsEnabled(idle);
}

bool WindowGate::appendLinkIfNew(const QString &link)
{
    WindowPort *window = open();
    return window && window->appendLinkIfNew(link);
}

int WindowGate::linkCount()
{
    WindowPort *window = open();
    return window ? window->linkCount() : 0;
}

QString WindowGate::watermarkText()
{
    WindowPort *window = open();
    return window ? window->watermarkText() : QString();
}

bool WindowGate::skipMainPictures()
{
    WindowPort *window = open();
    return window && window->skipMainPictures();
}

bool WindowGate::skipProperties()
{
    WindowPort *window = open();
    return window && window->skipProperties();
}

bool WindowGate::titleWithPrice()
{
    WindowPort *window = open();
    return window && window->titleWithPrice();
}
