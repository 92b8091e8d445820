// SPDX-License-Identifier: MIT
#include "harvest/HarvestRun.h"

#include "harvest/ItemHarvester.h"
#include "harvest/LinkHarvestWorker.h"
#include "util/RunLogLines.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"

#include <QDeadlineTimer>
#include <QEventLoop>

// The config is held by value in m_config, so later changes to the caller's object do not reach
// this run's workers.
HarvestRun::HarvestRun(ItemTable &table, WindowPort &window, const Config &config, QObject *parent)
    : QObject(parent), m_table(table), m_window(window), m_config(config)
{}

HarvestRun::~HarvestRun()
{
    stopWorkers(-1);
}

bool HarvestRun::isRunning() const
{
    return m_running;
}

// Links are compared by item key, not by text: "…?id=42&x=1" and "…?spm=a&id=42" both give "42"
// and count as the same item.
QStringList HarvestRun::linksAlreadyHarvested(const QStringList &links) const
{
    const QSet<QString> harvested = itemKeysInTable(m_table);
    QStringList found;
    for (const QString &link : links) {
        if (harvested.contains(itemKeyOfLink(link)))
            found.append(link);
    }
    return found;
}

void HarvestRun::start(DataSource dataSource, const QStringList &links, bool harvestAgain)
{
    // The busy state keeps the Start button away while a run is on; two runs must never share
    // the count of running workers.
    if (m_running)
        return;
    m_running = true;
    m_window.setButtonsEnabled(false);
    m_window.setButtonCaption(CommandButton::StartHarvest, kBusyCaption);
    // Counters start fresh for every run, so a summary never mixes two runs.
    m_threadsRunning = 0;
    m_tally = {};

    QStringList toHarvest = links;
    if (!harvestAgain) {
        // A link that appears twice and is already in the table is returned twice here; each
        // removeOne drops one copy, so both are skipped, logged and counted.
        for (const QString &link : linksAlreadyHarvested(links)) {
            toHarvest.removeOne(link);
            ++m_tally.skipped;
            m_window.addRunLogLine(skippedLinkLine(link));
        }
    }

    // The harvester is given m_tally by value, so it starts with the skipped count but keeps its
    // own counts afterwards; this object's m_tally is only updated further for data source 2.
    if (dataSource == DataSource::TaoBao || dataSource == DataSource::Alibaba) {
        // The harvester gives the window back itself, in order with its other calls; the run
        // is over for us when its thread has finished.
        auto *harvester =
            new ItemHarvester(dataSource, toHarvest, m_table, m_window, m_config, m_tally, this);
        // endRun is not called on this path, since the harvester restores the window itself; only
        // the busy flag is cleared here.
        connect(harvester, &QThread::finished, this, [this] {
            m_running = false;
            emit finished();
        });
        track(harvester);
        harvester->start();
        return;
    }
    // Any other data source starts nothing. Like an empty link list, it leaves m_threadsRunning at
    // 0, so the run ends at once.
    if (dataSource == DataSource::PaiPai)
        startWorkers(toHarvest);
    // start() blocks here in a nested event loop until workerFinished quits it. m_wait is cleared
    // afterwards, so a later workerFinished finds no loop to quit.
    if (m_threadsRunning > 0) {
        QEventLoop wait;
        m_wait = &wait;
        wait.exec();
        m_wait = nullptr;
    }
    endRun();
}

void HarvestRun::startWorkers(const QStringList &links)
{
    // Every row of the run carries the watermark text of the moment the run started.
    const QString watermark = m_window.watermarkText();
    // Progress counts only the links left after skipping.
    m_linksOfRun = int(links.size());
    m_window.setRunProgress(0, m_linksOfRun);
    for (const QString &link : links) {
        auto *worker = new LinkHarvestWorker(m_table, link, m_config, watermark, &m_window, this);
        // reportWorker is connected before workerFinished, and slots run in the order they were
        // connected. So the last worker's outcome is counted before the wait ends, and the summary
        // in endRun includes it.
        connect(worker, &QThread::finished, this, [this, worker] { reportWorker(*worker); });
        connect(worker, &QThread::finished, this, &HarvestRun::workerFinished);
        track(worker);
        ++m_threadsRunning;
        worker->start();
    }
}

void HarvestRun::track(QThread *thread)
{
    // Each thread deletes itself once it has finished. Its QPointer then becomes null, and
    // removeAll drops those entries, so the list does not grow from run to run.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
}

void HarvestRun::reportWorker(const LinkHarvestWorker &worker)
{
    if (worker.failure().isEmpty()) {
        ++m_tally.harvested;
        m_window.addRunLogLine(harvestedLinkLine(worker.link()));
    } else {
        ++m_tally.failed;
        m_window.addRunLogLine(failureLogLine(worker.link(), worker.failure()));
    }
    // Progress is finished links (harvested plus failed) out of the run's links.
    m_window.setRunProgress(m_tally.harvested + m_tally.failed, m_linksOfRun);
}

void HarvestRun::stop()
{
    if (!m_running)
        return;
    m_tally.stopped = true;
    m_threads.removeAll(nullptr);
    // Only threads that still exist are asked to stop; the pruned null entries are already gone.
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        // The whole-run harvester finishes the link in hand; a per-link worker is that link.
        if (auto *harvester = qobject_cast<ItemHarvester *>(thread.data()))
            harvester->requestStop();
        else
            thread->requestInterruption();
    }
}

void HarvestRun::workerFinished()
{
    // The count may go below zero; the test uses <= 0 so that it still ends the wait.
    --m_threadsRunning;
    if (m_threadsRunning <= 0 && m_wait)
        m_wait->quit();
}

void HarvestRun::endRun()
{
    m_window.setRunProgress(0, 0);
    m_window.showRunSummary(m_tally.summary());
    m_window.setButtonCaption(CommandButton::StartHarvest, kStartCaption);
    m_window.setButtonsEnabled(true);
    m_running = false;
    emit finished();
}

bool HarvestRun::stopWorkers(int timeoutMs)
{
    return stopWorkerThreads(m_threads, timeoutMs);
}
