// SPDX-License-Identifier: MIT
#include "export/ExportRun.h"

#include "util/WindowPort.h"
#include "util/WorkerGuard.h"

#include <QDeadlineTimer>
#include <QThread>

ExportRun::ExportRun(ItemTable &table, WindowPort &window, const Config &config, PageCache *cache,
                     PackageExport::SavePicture savePicture, QObject *parent)
    : QObject(parent), m_table(table), m_window(window), m_config(config), m_cache(cache),
      m_savePicture(std::move(savePicture))
{}

ExportRun::~ExportRun()
{
    // Waits without limit: the worker thread uses the table, window and config through this
    // object, so it must end before they go away.
    stop(-1);
}

bool ExportRun::isRunning() const
{
    return m_thread != nullptr;
}

void ExportRun::start(DataSource source, const PackagePaths &paths)
{
    // One export at a time. m_thread is a QPointer that stays set until deleteLater has destroyed
    // the thread object, and only then can start() run again.
    if (m_thread)
        return;
    m_thread = QThread::create([this, source, paths] {
        PackageExport::Result result;
        // Stays false unless job.run() returned inside runGuarded; any other way out leaves the
        // window busy and needs the reset below.
        bool ended = false;
        runGuarded(&m_window, WorkerTask::Export, [&] {
            PackageExport job(m_table, m_window, source, paths, m_config, m_cache, m_savePicture);
            result = job.run();
            ended = true;
        });
        if (!ended) {
            // Broken off by an exception: no package, and the window must not stay busy.
            result.outcome = PackageExport::Outcome::Failed;
            m_window.setCountPanel(QStringLiteral("导出失败"));
            m_window.setExportProgress(0, 0);
            m_window.setButtonCaption(CommandButton::Export, PackageExport::kIdleCaption);
            m_window.setButtonsEnabled(true);
        }
        // Queued to this object's thread, so finished is emitted there after the worker's last
        // window call, carrying a copy of result.
        QMetaObject::invokeMethod(
            this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    });
    // The thread object deletes itself once it has finished, which nulls m_thread.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

bool ExportRun::stop(int timeoutMs)
{
    if (!m_thread)
        return true;
    m_thread->requestInterruption();
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    return m_thread->wait(deadline);
}
