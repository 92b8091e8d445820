// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QThread>

#include "util/Config.h"

class ItemTable;
class WindowPort;

// Harvests one Taobao-layout item link into the item table on a thread of its own; the harvest
// run starts one per link, all at once. Unlike the whole-run harvester it applies no
// title-and-price option, takes the watermark text given at creation, and does not pause; a page
// that yields no item ends this worker only, and failure() tells why.
class LinkHarvestWorker : public QThread
{
    Q_OBJECT

public:
    // The table is not owned and must outlive the thread; config gives the postage address and
    // the web client's settings, watermark goes into column 11. An error that ends the worker is
    // reported to window, which may be nullptr.
    LinkHarvestWorker(ItemTable &table, QString link, const Config &config, QString watermark,
                      WindowPort *window, QObject *parent = nullptr);

    const QString &link() const { return m_link; }
    // Why the link gave no row; empty when it gave one. Read once the thread has finished.
    const QString &failure() const { return m_failure; }

protected:
    // Runs harvestLink; an error raised inside it ends the worker, keeping the row as far as it
    // was filled, and is reported in the run log.
    void run() override;

private:
    void harvestLink();

    ItemTable &m_table;
    const QString m_link;
    const Config m_config;
    const QString m_watermark;
    WindowPort *const m_window;
    QString m_failure;
};
