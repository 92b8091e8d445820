// SPDX-License-Identifier: MIT
#include "harvest/LinkHarvestWorker.h"

#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "harvest/TaoBaoItemPage.h"
#include "util/WorkerGuard.h"
#include "web/WebClient.h"

LinkHarvestWorker::LinkHarvestWorker(ItemTable &table, QString link, const Config &config,
                                     QString watermark, WindowPort *window, QObject *parent)
    : QThread(parent), m_table(table), m_link(std::move(link)), m_config(config),
      m_watermark(std::move(watermark)), m_window(window)
{}

void LinkHarvestWorker::run()
{
    // Until the link has given its row, an early end (a stop, an error) counts as a failure.
    m_failure = QStringLiteral("已停止");
    runGuarded(m_window, WorkerTask::Harvest, [this] { harvestLink(); });
}

void LinkHarvestWorker::harvestLink()
{
    // A worker stopped before it starts skips the fetch, and m_failure keeps the stop text set in
    // run.
    if (isInterruptionRequested())
        return;
    WebClient client(m_config);
    const QString page = client.fetchText(m_link);
    // A stop that arrives during the fetch ends the worker before any row is appended, so a
    // stopped link adds no empty row.
    if (isInterruptionRequested())
        return;
    // m_failure is overwritten with the verdict on this page. Empty means the page holds an item,
    // and failure() then reports no failure.
    m_failure = itemPageFailure(page, client.lastFailure(), taobao::holdsItem(page));
    if (!m_failure.isEmpty())
        return;
    // The row is appended only once the page is known to hold an item. fillRow addresses it by
    // key, so rows the user deletes meanwhile cannot shift its writes onto another item.
    const quint64 key = m_table.appendRow().key;
    // The empty titleWithPrice leaves the title as the page gives it.
    taobao::fillRow(m_table, key, client, page,
                    {m_link, m_config.Head, m_config.postageHost, m_watermark, {}});
}
