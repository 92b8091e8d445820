// SPDX-License-Identifier: MIT
#include "pictures/PictureDownload.h"

#include "harvest/ItemTable.h"
#include "pictures/DetailsPictures.h"
#include "pictures/PictureDownloadWorker.h"
#include "pictures/PictureJobs.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

// A workerCount below 1 becomes 1, so a run with at least one row always gets at least one worker.
PictureDownload::PictureDownload(ItemTable &table, WindowPort &window, const Config &config,
                                 int workerCount, QObject *parent)
    : QObject(parent), m_table(table), m_window(window), m_config(config),
      m_workerCount(std::max(1, workerCount))
{}

PictureDownload::~PictureDownload()
{
    // Waits with no limit because the workers hold *m_jobs by reference, and that queue is
    // destroyed with this object.
    stopWorkers(-1);
}

bool PictureDownload::start(const QString &folder, DataSource dataSource)
{
    if (m_running)
        return false;
    m_running = true;
    m_window.setButtonsEnabled(false);
    m_window.setButtonCaption(CommandButton::DownloadPictures, kBusyCaption);

    // The third data source's rows never carry the price in their file names.
    const bool withPrice = dataSource != DataSource::PaiPai && m_window.titleWithPrice();
    QList<PictureRowJob> jobs;
    // Counts every address of every selected row, repeats included: a row naming the same picture
    // twice adds 2.
    m_found = 0;
    for (const int row : m_table.selectedRows()) {
        PictureRowJob job;
        job.rowKey = m_table.rowKey(row);
        job.title = m_table.cell(ItemTable::ColTitle, row);
        // The item editor saves the user's changes into the edited details; they must survive.
        job.editedDetails = m_table.cell(ItemTable::ColEditedDescription, row);
        job.details = job.editedDetails.isEmpty() ? m_table.cell(ItemTable::ColDescription, row)
                                                  : job.editedDetails;
        job.watermark = m_table.cell(ItemTable::ColWatermark, row);
        if (withPrice)
            job.extraName = m_table.cell(ItemTable::ColPrice, row);
        job.addresses = findPictureAddresses(m_config.Head, job.details);
        m_found += int(job.addresses.size());
        jobs.append(std::move(job));
    }
    // The rows count is fixed here, and the saved and failed counts start again at 0 for each run.
    m_summary = {int(jobs.size()), 0, 0};
    emit progress(0, 0, m_found);

    // No more threads than rows: 4 workers and 2 rows start 2 threads. With no rows none start,
    // and the run ends at once below.
    const int workers = std::min(m_workerCount, int(jobs.size()));
    m_jobs = std::make_unique<PictureJobs>(std::move(jobs));
    // A QPointer turns null once its worker is deleted by deleteLater, so dropping nulls keeps the
    // list from growing from run to run.
    m_threads.removeAll(nullptr);
    m_runningWorkers = 0;
    for (int i = 0; i < workers; ++i) {
        auto *worker =
            new PictureDownloadWorker(*m_jobs, m_table, m_config, folder, &m_window, this);
        connect(worker, &PictureDownloadWorker::pictureFailed, this,
                &PictureDownload::pictureFailed);
        connect(worker, &PictureDownloadWorker::pictureDone, this, &PictureDownload::countPicture);
        // Connected before deleteLater, so workerFinished counts the worker down before the object
        // goes.
        connect(worker, &QThread::finished, this, &PictureDownload::workerFinished);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        m_threads.append(worker);
        ++m_runningWorkers;
        worker->start();
    }
    // With no selected rows, endRun restores the idle state and emits finished inside start,
    // before it returns true.
    if (m_runningWorkers == 0)
        endRun();
    return true;
}

void PictureDownload::countPicture(bool saved)
{
    // Workers emit from their own threads, so this runs queued on this object's thread and the
    // counts need no lock.
    ++(saved ? m_summary.saved : m_summary.failed);
    emit progress(m_summary.saved, m_summary.failed, m_found);
}

void PictureDownload::workerFinished()
{
    // The last worker to finish ends the run.
    if (--m_runningWorkers == 0)
        endRun();
}

void PictureDownload::endRun()
{
    m_jobs.reset();
    m_window.setButtonCaption(CommandButton::DownloadPictures, kCaption);
    m_window.setButtonsEnabled(true);
    // m_running is cleared before finished is emitted, so a slot of finished can call start again.
    m_running = false;
    emit finished(m_summary);
}

bool PictureDownload::waitForFinished(int timeoutMs)
{
    if (!m_running)
        return true;
    QEventLoop wait;
    connect(this, &PictureDownload::finished, &wait, &QEventLoop::quit);
    // A negative timeout sets no timer, so only finished ends the loop.
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
    wait.exec();
    return !m_running;
}

bool PictureDownload::stopWorkers(int timeoutMs)
{
    return stopWorkerThreads(m_threads, timeoutMs);
}
