// SPDX-License-Identifier: MIT
#include "harvest/ItemHarvester.h"

#include "harvest/AlibabaOfferPage.h"
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "harvest/PageCuts.h"
#include "harvest/TaoBaoItemPage.h"
#include "util/Config.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/Common.h"

namespace {
constexpr int kPauseAfterLinkMs = 100;
}

ItemHarvester::ItemHarvester(Source source, const QStringList &links, ItemTable &table,
                             WindowPort &window, QObject *parent)
    : QThread(parent), m_source(source), m_links(links), m_table(table), m_window(window)
{}

void ItemHarvester::run()
{
    runGuarded(&m_window, [this] {
        if (m_source == TaoBao)
            HarvestTaoBaoItems();
        else
            Harvest1688Items();
    });
    // Every end of the walk, the early ones included, gives the window back.
    runGuarded(&m_window, [this] {
        m_window.setButtonCaption(HarvestRun::kStartButton, HarvestRun::kStartCaption);
        m_window.setButtonsEnabled(true);
    });
}

void ItemHarvester::HarvestTaoBaoItems()
{
    walk(&ItemHarvester::harvestTaoBaoLink);
}

void ItemHarvester::Harvest1688Items()
{
    walk(&ItemHarvester::harvest1688Link);
}

void ItemHarvester::walk(bool (ItemHarvester::*harvestLink)(const QString &))
{
    for (const QString &link : m_links) {
        if (isInterruptionRequested() || !(this->*harvestLink)(link))
            return;
        msleep(kPauseAfterLinkMs);
    }
}

bool ItemHarvester::harvestTaoBaoLink(const QString &link)
{
    taobao::RowInputs in;
    in.link = link;
    in.head = appConfig().Head;
    in.watermark = m_window.watermarkText();
    in.titleWithPrice = [this] { return m_window.titleWithPrice(); };
    TC client;
    const QString page = client.HGetText(link);
    if (isFailedFetch(page))
        return false;
    const quint64 key = m_table.appendRow().key;
    taobao::fillRow(m_table, key, client, page, in);
    return true;
}

bool ItemHarvester::harvest1688Link(const QString &link)
{
    const QString watermark = m_window.watermarkText();
    TC client;
    const QString page = client.HGetText(link);
    if (isFailedFetch(page))
        return false;
    const quint64 key = m_table.appendRow().key;
    alibaba::fillRow(m_table, key, client, page, link, watermark);
    return true;
}
