// SPDX-License-Identifier: MIT
#include "util/WorkerGuard.h"

#include "util/WindowPort.h"

#include <QDeadlineTimer>
#include <QString>

#include <exception>

namespace {

QString taskName(WorkerTask task)
{
    switch (task) {
    case WorkerTask::Harvest:
        return QStringLiteral("采集");
    case WorkerTask::Export:
        return QStringLiteral("导出");
    case WorkerTask::PictureDownload:
        return QStringLiteral("下载图片");
    case WorkerTask::UpdateDownload:
        return QStringLiteral("下载更新");
    }
    // Reached only for a value outside the enumeration; the run log line then names no task.
    return QString();
}

// Formatting the line and logging may throw, for instance when memory runs out, so everything is
// caught here to keep the noexcept that runGuarded relies on.
void report(WindowPort *window, WorkerTask task, const char *reason) noexcept
{
    try {
        qWarning("worker ended early: %s", reason);
        if (window)
            window->addRunLogLine(
                QStringLiteral("%1意外中止（%2）").arg(taskName(task), QString::fromUtf8(reason)));
    } catch (...) {
        // Nothing is left to tell it with; the worker still ends quietly.
    }
}

} // namespace

void runGuarded(WindowPort *window, WorkerTask task, const std::function<void()> &work) noexcept
{
    try {
        work();
    } catch (const std::exception &e) {
        // report() catches everything itself, so neither handler can throw out of runGuarded.
        report(window, task, e.what());
    } catch (...) {
        report(window, task, "unknown error");
    }
}

bool stopWorkerThreads(QList<QPointer<QThread>> &threads, int timeoutMs)
{
    // Drops the pointers whose threads are already deleted, before the first loop dereferences
    // them.
    threads.removeAll(nullptr);
    for (const QPointer<QThread> &thread : std::as_const(threads))
        thread->requestInterruption();
    // One deadline is shared by every wait and bounds the total: with 3000 ms, a first thread
    // taking 2500 leaves 500 for all the rest.
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    bool allStopped = true;
    for (const QPointer<QThread> &thread : std::as_const(threads)) {
        // Checked again because a thread may be deleted while an earlier one is waited for.
        if (thread && !thread->wait(deadline))
            allStopped = false;
    }
    return allStopped;
}
