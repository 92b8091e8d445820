// SPDX-License-Identifier: MIT
#include "harvest/HarvestRun.h"

#include "harvest/ItemHarvester.h"
#include "harvest/LinkHarvestWorker.h"
#include "util/WindowPort.h"

#include <QDeadlineTimer>
#include <QEventLoop>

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

void HarvestRun::start(DataSource dataSource, const QStringList &links)
{
    // The busy state keeps the Start button away while a run is on; two runs must never share
    // the count of running workers.
    if (m_running)
        return;
    m_running = true;
    m_window.setButtonsEnabled(false);
    m_window.setButtonCaption(CommandButton::StartHarvest, kBusyCaption);
    m_threadsRunning = 0;

    if (dataSource == DataSource::TaoBao || dataSource == DataSource::Alibaba) {
        // The harvester gives the window back itself, in order with its other calls; the run
        // is over for us when its thread has finished.
        auto *harvester = new ItemHarvester(dataSource, links, m_table, m_window, m_config, this);
        connect(harvester, &QThread::finished, this, [this] {
            m_running = false;
            emit finished();
        });
        track(harvester);
        harvester->start();
        return;
    }
    if (dataSource == DataSource::PaiPai)
        startWorkers(links);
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
    for (const QString &link : links) {
        auto *worker = new LinkHarvestWorker(m_table, link, m_config, watermark, &m_window, this);
        connect(worker, &QThread::finished, this, &HarvestRun::workerFinished);
        track(worker);
        ++m_threadsRunning;
        worker->start();
    }
}

void HarvestRun::track(QThread *thread)
{
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeAll(nullptr);
    m_threads.append(thread);
}

void HarvestRun::workerFinished()
{
    --m_threadsRunning;
    if (m_threadsRunning <= 0 && m_wait)
        m_wait->quit();
}

void HarvestRun::endRun()
{
    m_window.setButtonCaption(CommandButton::StartHarvest, kStartCaption);
    m_window.setButtonsEnabled(true);
    m_running = false;
    emit finished();
}

bool HarvestRun::stopWorkers(int timeoutMs)
{
    m_threads.removeAll(nullptr);
    for (const QPointer<QThread> &thread : std::as_const(m_threads))
        thread->requestInterruption();
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    bool allStopped = true;
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (thread && !thread->wait(deadline))
            allStopped = false;
    }
    return allStopped;
}
