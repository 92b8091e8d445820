// SPDX-License-Identifier: MIT
#pragma once

#include "export/PackageExport.h"

#include <QObject>
#include <QPointer>

class QThread;

// The window's export: one PackageExport at a time on a thread of its own. Lives on the UI
// thread; start() returns at once.
class ExportRun : public QObject
{
    Q_OBJECT

public:
    ExportRun(ItemTable &table, WindowPort &window, const Config &config, PageCache *cache,
              PackageExport::SavePicture savePicture = {}, QObject *parent = nullptr);
    // Stops a running export and waits for it: it reads the table, which must outlive it.
    ~ExportRun() override;

    // Does nothing while an export is running.
    void start(DataSource source, const PackagePaths &paths);
    bool isRunning() const;
    // For shutdown: asks the export to stop before its next row or picture (no package is
    // written then) and waits up to timeoutMs (-1: for ever). True when it has ended.
    bool stop(int timeoutMs);

signals:
    // The export has ended (on the UI thread), with what became of the package.
    void finished(PackageExport::Result result);

private:
    ItemTable &m_table;
    WindowPort &m_window;
    const Config m_config;
    PageCache *m_cache;
    PackageExport::SavePicture m_savePicture;
    QPointer<QThread> m_thread;
};
