// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "harvest/HarvestSteps.h"
#include "util/Config.h"
#include "util/DataSource.h"

class QEventLoop;
class QThread;
class ItemTable;
class WindowPort;

// The start command of a harvest run and the count of its running workers; lives on the UI
// thread. A run enters the busy state, skips (and logs) the links whose item the table already
// holds unless told to harvest them again, dispatches by data source (0 Taobao, 1 1688: one
// whole-run harvester in the background, start() returns at once; 2: one worker per link, all
// at once, and start() waits for them in a local event loop so the window stays responsive),
// logs every link's outcome, shows the progress and ends with a summary; every end of a run
// sets the Start button's caption back and returns to the idle state. The caller closes the
// item editor before it calls start().
class HarvestRun : public QObject
{
    Q_OBJECT

public:
    static inline const QString kStartCaption = QStringLiteral("开始搜索");
    static inline const QString kBusyCaption = QStringLiteral("搜索中..");

    // The run's workers take the endpoint prefix, the hosts and the web client's settings from
    // config.
    HarvestRun(ItemTable &table, WindowPort &window, const Config &config = appConfig(),
               QObject *parent = nullptr);
    // Asks every running harvest thread to stop and waits for all of them: they write into the
    // table, which must outlive them.
    ~HarvestRun() override;

    // Does nothing while a run is on.
    void start(DataSource dataSource, const QStringList &links, bool harvestAgain = false);
    // Of links, those whose item is already a row of the table.
    QStringList linksAlreadyHarvested(const QStringList &links) const;
    // Ends the current run after the link in hand (data sources 0 and 1) or at once (2), keeping
    // every row harvested so far. Does nothing when no run is on.
    void stop();
    // Per-link workers of the current run that have not ended yet.
    int runningWorkers() const { return m_threadsRunning; }
    // True from start() until the run's end.
    bool isRunning() const;

    // For shutdown: asks every running harvest thread to stop after its current link and waits
    // up to timeoutMs for all of them. True when none is left running.
    bool stopWorkers(int timeoutMs);

public slots:
    // End handler of a per-link worker: counts it down.
    void workerFinished();

signals:
    // A run has ended (on the UI thread), after the idle state was restored.
    void finished();

private:
    void startWorkers(const QStringList &links);
    void reportWorker(const class LinkHarvestWorker &worker);
    void track(QThread *thread);
    void endRun();

    ItemTable &m_table;
    WindowPort &m_window;
    const Config m_config;
    int m_threadsRunning = 0;
    bool m_running = false;
    RunTally m_tally;
    int m_linksOfRun = 0;
    QEventLoop *m_wait = nullptr;
    QList<QPointer<QThread>> m_threads;
};
