// SPDX-License-Identifier: MIT
#pragma once

#include "util/WindowPort.h"

#include <QMutex>

// Stands between background crawlers and the window. Passes every call on until it is closed;
// afterwards the calls are dropped (queries give empty answers), so that a crawler still
// finishing a fetch at shutdown never reaches a window that is being destroyed.
class WindowGate : public WindowPort
{
public:
    explicit WindowGate(WindowPort &window);

    void close();

    void clearRunLog() override;
    void addRunLogLine(const QString &line) override;
    void setCountPanel(const QString &text) override;
    void setButtonCaption(CommandButton button, const QString &caption) override;
    void setUpdateProgress(qint64 maximum, qint64 position) override;
    void setButtonsEnabled(bool idle) override;
    bool appendLinkIfNew(const QString &link) override;
    int linkCount() override;
    QString watermarkText() override;
    bool skipMainPictures() override;
    bool skipProperties() override;
    bool titleWithPrice() override;

private:
    // The window while the gate is open, nullptr once closed. The lock is not held during the
    // call itself: the window may hand the call to the UI thread and wait for it, and the UI
    // thread may be the one closing the gate.
    WindowPort *open() const;

    mutable QMutex m_mutex;
    WindowPort *m_window;
};
