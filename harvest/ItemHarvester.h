// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QThread>

#include "harvest/HarvestSteps.h"
#include "util/Config.h"
#include "util/DataSource.h"

#include <atomic>

class ItemTable;
class WindowPort;

// The whole-run harvester of data sources 0 (Taobao) and 1 (1688): walks its own copy of the
// link list on a thread of its own, one link after another with a 100 ms pause after each,
// appending one row per item page. A link that fails (no answer, an error status, a page
// without an item) is logged with its reason and the walk goes on with the next; every link
// advances the progress. The walk ends after the last link, after the current link once a stop
// is requested, at interruption, or at an error, which is reported in the run log; every end
// shows the run's summary, sets the Start button's caption back and returns the window to the
// idle state.
class ItemHarvester : public QThread
{
    Q_OBJECT

public:
    // source is DataSource::TaoBao or DataSource::Alibaba; tally holds what the run decided
    // before the walk (the links it skipped).
    ItemHarvester(DataSource source, const QStringList &links, ItemTable &table, WindowPort &window,
                  const Config &config, RunTally tally = {}, QObject *parent = nullptr);

    // The walks, on the calling thread; run() calls the one of the source.
    void walkTaoBaoLinks();
    void walk1688Links();
    // Any thread: ends the walk once the current link is done, keeping its rows.
    void requestStop() { m_stopRequested = true; }

protected:
    void run() override;

private:
    // Harvests one link; the reason it failed, or the empty text.
    QString harvestTaoBaoLink(const QString &link);
    QString harvest1688Link(const QString &link);
    void walk(QString (ItemHarvester::*harvestLink)(const QString &));

    const DataSource m_source;
    const QStringList m_links;
    ItemTable &m_table;
    WindowPort &m_window;
    const Config m_config;
    RunTally m_tally;
    std::atomic<bool> m_stopRequested = false;
};
