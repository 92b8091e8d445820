// SPDX-License-Identifier: MIT
#pragma once

#include "util/WindowPort.h"

#include <QReadWriteLock>

// Stands between background crawlers and the window. Passes every call on until it is closed;
// afterwards the calls are dropped (queries give empty answers), so that a crawler still
// finishing a fetch at shutdown never reaches a window that is being destroyed.
//
// A call is passed on under the gate's lock, and close() waits for the calls in progress: once
// close() has returned, no call is in the window or reaches it. So a window must not let a call
// wait for the thread that closes the gate once it is closing (the main window stops answering
// workers before it closes the gate).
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
    void setRunProgress(int done, int total) override;
    void showRunSummary(const QString &text) override;
    void setButtonsEnabled(bool idle) override;
    bool appendLinkIfNew(const QString &link) override;
    int linkCount() override;
    QString watermarkText() override;
    bool skipMainPictures() override;
    bool skipProperties() override;
    bool titleWithPrice() override;

private:
    // The call on the window while the gate is open; nothing (or closedAnswer) once closed.
    template <typename Call> void tell(Call call);
    template <typename T, typename Call> T ask(T closedAnswer, Call call);

    // Calls share it for reading, so crawls do not wait for one another; close() writes.
    QReadWriteLock m_lock;
    WindowPort *m_window;
};
