// SPDX-License-Identifier: MIT
#include "util/WorkerGuard.h"

#include "util/WindowPort.h"

#include <QDeadlineTimer>
#include <QString>

#include <exception>

namespace {

void report(WindowPort *window, const char *reason) noexcept
{
    try {
        qWarning("worker ended early: %s", reason);
        if (window)
            window->addRunLogLine(
                QStringLiteral("采集意外中止（%1）").arg(QString::fromUtf8(reason)));
    } catch (...) {
        // Nothing is left to tell it with; the worker still ends quietly.
    }
}

} // namespace

void runGuarded(WindowPort *window, const std::function<void()> &work) noexcept
{
    try {
        work();
    } catch (const std::exception &e) {
        report(window, e.what());
    } catch (...) {
        report(window, "unknown error");
    }
}

bool stopWorkerThreads(QList<QPointer<QThread>> &threads, int timeoutMs)
{
    threads.removeAll(nullptr);
    for (const QPointer<QThread> &thread : std::as_const(threads))
        thread->requestInterruption();
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    bool allStopped = true;
    for (const QPointer<QThread> &thread : std::as_const(threads)) {
        if (thread && !thread->wait(deadline))
            allStopped = false;
    }
    return allStopped;
}
