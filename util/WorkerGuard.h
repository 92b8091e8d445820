// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPointer>
#include <QThread>

#include <functional>

class WindowPort;

// What a worker is doing, as the run log names it when the work ends early.
enum class WorkerTask
{
    Harvest,
    Export,
    PictureDownload,
    UpdateDownload,
};

// Runs a piece of a worker thread's work. An exception that leaves it ends that piece there and
// is reported as a line of the run log (on stderr too when there is no window); it never leaves
// the thread, where it would end the whole program.
void runGuarded(WindowPort *window, WorkerTask task, const std::function<void()> &work) noexcept;

// Asks every worker thread still alive to stop and waits for them, for timeoutMs in all (a
// negative time waits for as long as it takes). True when every one has ended.
bool stopWorkerThreads(QList<QPointer<QThread>> &threads, int timeoutMs);
