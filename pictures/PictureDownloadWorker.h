// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QString>
#include <QThread>

class ItemTable;
class PictureJobs;
class WebClient;
class WindowPort;
struct PictureRowJob;

// One worker of a picture download's pool: takes rows from the shared jobs until none is left
// (or it is asked to stop), saves each row's pictures into the row's folder and writes the local
// copy of its details text into the row's column "商品详情本地", by row key, so a row deleted
// meanwhile is written nowhere. Each row ends with a line in the run log.
class PictureDownloadWorker : public QThread
{
    Q_OBJECT

public:
    // jobs and table are not owned and must outlive the thread; folder is the chosen folder;
    // window may be nullptr.
    PictureDownloadWorker(PictureJobs &jobs, ItemTable &table, const Config &config, QString folder,
                          WindowPort *window, QObject *parent = nullptr);

signals:
    // After each picture, saved or not.
    void pictureDone(bool saved);
    // Before pictureDone(false): the picture's address and why it was not saved.
    void pictureFailed(const QString &address, const QString &reason);

protected:
    void run() override;

private:
    void downloadRow(WebClient &client, const PictureRowJob &job);

    PictureJobs &m_jobs;
    ItemTable &m_table;
    const Config m_config;
    const QString m_folder;
    WindowPort *const m_window;
};
