// SPDX-License-Identifier: MIT
#include "harvest/ItemHarvester.h"

#include "harvest/AlibabaOfferPage.h"
#include "harvest/HarvestRun.h"
#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "harvest/TaoBaoItemPage.h"
#include "util/RunLogLines.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/WebClient.h"

namespace {
// The pause follows every link, the last one included.
constexpr int kPauseAfterLinkMs = 100;
}

ItemHarvester::ItemHarvester(DataSource source, const QStringList &links, ItemTable &table,
                             WindowPort &window, const Config &config, RunTally tally,
                             QObject *parent)
    : QThread(parent), m_source(source), m_links(links), m_table(table), m_window(window),
      m_config(config), m_tally(tally)
{}

void ItemHarvester::run()
{
    // Only TaoBao picks the Taobao walk; every other source walks 1688 links.
    runGuarded(&m_window, WorkerTask::Harvest, [this] {
        if (m_source == DataSource::TaoBao)
            walkTaoBaoLinks();
        else
            walk1688Links();
    });
    // Every end of the walk, the early ones included, gives the window back.
    runGuarded(&m_window, WorkerTask::Harvest, [this] {
        m_window.setRunProgress(0, 0);
        m_window.showRunSummary(m_tally.summary());
        m_window.setButtonCaption(CommandButton::StartHarvest, HarvestRun::kStartCaption);
        m_window.setButtonsEnabled(true);
    });
}

void ItemHarvester::walkTaoBaoLinks()
{
    walk(&ItemHarvester::harvestTaoBaoLink);
}

void ItemHarvester::walk1688Links()
{
    walk(&ItemHarvester::harvest1688Link);
}

void ItemHarvester::walk(QString (ItemHarvester::*harvestLink)(const QString &))
{
    const int total = int(m_links.size());
    m_window.setRunProgress(0, total);
    for (int i = 0; i < total; ++i) {
        // The stop is checked only before a link, so a link already in hand finishes and keeps its
        // row. Example: with 3 links and a stop during link 2, link 2 is counted, and the check
        // before link 3 sets stopped. A stop during the last link ends the loop normally, and
        // stopped stays false.
        if (m_stopRequested || isInterruptionRequested()) {
            m_tally.stopped = true;
            return;
        }
        const QString &link = m_links.at(i);
        // harvestLink is a member-function pointer, so the one loop serves both sources.
        const QString failure = (this->*harvestLink)(link);
        if (failure.isEmpty()) {
            ++m_tally.harvested;
            m_window.addRunLogLine(harvestedLinkLine(link));
        } else {
            ++m_tally.failed;
            m_window.addRunLogLine(failureLogLine(link, failure));
        }
        // Progress advances after each link, whether it succeeded or failed.
        m_window.setRunProgress(i + 1, total);
        msleep(kPauseAfterLinkMs);
    }
}

QString ItemHarvester::harvestTaoBaoLink(const QString &link)
{
    taobao::RowInputs in;
    in.link = link;
    in.head = m_config.Head;
    in.postageHost = m_config.postageHost;
    // The watermark is read again for every link, so a change made during the walk shows in later
    // rows.
    in.watermark = m_window.watermarkText();
    // The title-with-price choice is read from the window only when fillRow calls this function,
    // not at this point.
    in.titleWithPrice = [this] { return m_window.titleWithPrice(); };
    // A fresh client is made for each link and is handed on to fillRow for its further fetches.
    WebClient client(m_config);
    const QString page = client.fetchText(link);
    const QString failure = itemPageFailure(page, client.lastFailure(), taobao::holdsItem(page));
    if (!failure.isEmpty())
        return failure;
    // A row is appended only after the page passes the checks, so a failing link adds no row.
    // fillRow then writes by key, not by row index.
    const quint64 key = m_table.appendRow().key;
    taobao::fillRow(m_table, key, client, page, in);
    return QString();
}

QString ItemHarvester::harvest1688Link(const QString &link)
{
    const QString watermark = m_window.watermarkText();
    WebClient client(m_config);
    const QString page = client.fetchText(link);
    const QString failure = itemPageFailure(page, client.lastFailure(), alibaba::holdsItem(page));
    if (!failure.isEmpty())
        return failure;
    const quint64 key = m_table.appendRow().key;
    alibaba::fillRow(m_table, key, client, page, link, watermark);
    return QString();
}
