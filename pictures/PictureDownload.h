// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"
#include "util/DataSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ItemTable;
class PictureJobs;
class QThread;
class WindowPort;

// What a finished picture download did.
struct PictureDownloadSummary
{
    int rows = 0;
    int saved = 0;
    int failed = 0;
};

// The picture download of the selected rows; lives on the UI thread (or the command line's main
// thread). start() reads every selected row, enters the busy state with the caption "下载中.."
// and hands the rows to a small pool of workers that take them one after another from a queue,
// so any number of rows means at most workerCount threads and connections. Each row's pictures
// go into a folder of its own inside the chosen folder (named by the title's digest), stamped
// with the row's watermark text when it has one; the row's column "商品详情本地" gets the
// details text with the saved pictures' file:// addresses and its links emptied. The run's end
// sets the caption back and returns to the idle state. Stamping needs a QGuiApplication.
class PictureDownload : public QObject
{
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("下载图片");
    static inline const QString kBusyCaption = QStringLiteral("下载中..");
    static constexpr int kDefaultWorkerCount = 4;

    // config gives the endpoint prefix the picture addresses begin with and the web client's
    // settings.
    PictureDownload(ItemTable &table, WindowPort &window, const Config &config = appConfig(),
                    int workerCount = kDefaultWorkerCount, QObject *parent = nullptr);
    // Asks the workers to stop and waits for them: they write into the table.
    ~PictureDownload() override;

    // Starts the download of the selected rows into folder and returns at once. The details
    // text is the row's edited one (column "商品详情本地") when not empty, else its description;
    // with the option "标题合并价格" ticked and data source 0 or 1, the file names carry the
    // title and the price. Does nothing and gives false while a download runs.
    bool start(const QString &folder, DataSource dataSource);
    bool isRunning() const { return m_running; }
    // Handles events until the running download has finished, at most timeoutMs (no limit when
    // negative). True when no download is running any more.
    bool waitForFinished(int timeoutMs = -1);

    // For shutdown: asks every worker to stop after its current picture and waits up to
    // timeoutMs for all of them. True when none is left running.
    bool stopWorkers(int timeoutMs);

signals:
    // Pictures saved and failed so far, of all the pictures the selected rows refer to.
    void progress(int saved, int failed, int found);
    // A picture that was not saved: its address and the reason.
    void pictureFailed(const QString &address, const QString &reason);
    // After the idle state was restored.
    void finished(const PictureDownloadSummary &summary);

private:
    void countPicture(bool saved);
    void workerFinished();
    void endRun();

    ItemTable &m_table;
    WindowPort &m_window;
    const Config m_config;
    const int m_workerCount;
    bool m_running = false;
    int m_runningWorkers = 0;
    PictureDownloadSummary m_summary;
    int m_found = 0;
    std::unique_ptr<PictureJobs> m_jobs;
    QList<QPointer<QThread>> m_threads;
};
