// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QThread>

class ItemTable;
class WindowPort;

// Harvests one Taobao-layout item link into the item table on a thread of its own; the harvest
// run starts one per link, all at once. The fields are set before the thread starts. Unlike the
// whole-run harvester it applies no title-and-price option, takes the endpoint prefix and the
// watermark text given at creation, and does not pause; a page that cannot be fetched ends this
// worker only.
class TthredInsertTaoBaoUrlGrid : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    QString Head;              // endpoint prefix for the postage address
    QString Html;              // the item link
    QString Picstr;            // watermark text for column 11
    ItemTable *Grid = nullptr; // not owned; must outlive the thread
    // Where an error that ends the worker is reported; may be nullptr. Not owned.
    WindowPort *Window = nullptr;

protected:
    // Runs Execute; an error raised inside it ends the worker, keeping the row as far as it was
    // filled, and is reported in the run log.
    void run() override;

private:
    void Execute();
};
