// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QThread>

#include "util/Config.h"
#include "util/DataSource.h"

class ItemTable;
class WindowPort;

// The whole-run harvester of data sources 0 (Taobao) and 1 (1688): walks its own copy of the
// link list on a thread of its own, one link after another with a 100 ms pause after each,
// appending one row per fetched page. The walk ends after the last link, at the first page that
// cannot be fetched, when interruption is requested, or at an error, which is reported in the
// run log; every end sets the Start button's caption back and returns the window to the idle
// state.
class ItemHarvester : public QThread
{
    Q_OBJECT

public:
    // source is DataSource::TaoBao or DataSource::Alibaba.
    ItemHarvester(DataSource source, const QStringList &links, ItemTable &table, WindowPort &window,
                  const Config &config, QObject *parent = nullptr);

    // The walks, on the calling thread; run() calls the one of the source.
    void walkTaoBaoLinks();
    void walk1688Links();

protected:
    void run() override;

private:
    // Harvests one link; false when its page could not be fetched, which ends the walk.
    bool harvestTaoBaoLink(const QString &link);
    bool harvest1688Link(const QString &link);
    void walk(bool (ItemHarvester::*harvestLink)(const QString &));

    const DataSource m_source;
    const QStringList m_links;
    ItemTable &m_table;
    WindowPort &m_window;
    const Config m_config;
};
