// SPDX-License-Identifier: MIT
#include "pictures/PictureDownloadWorker.h"

#include "harvest/ItemTable.h"
#include "pictures/DetailsPictures.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureJobs.h"
#include "pictures/PictureNames.h"
#include "util/Platform.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/WebClient.h"

#include <QHash>
#include <QUrl>

namespace {

const QString kDetailsChangedNote = QStringLiteral("；描述在下载时被修改过，未换成本地图片");

} // namespace

PictureDownloadWorker::PictureDownloadWorker(PictureJobs &jobs, ItemTable &table,
                                             const Config &config, QString folder,
                                             WindowPort *window, QObject *parent)
    : QThread(parent), m_jobs(jobs), m_table(table), m_config(config), m_folder(std::move(folder)),
      m_window(window)
{}

void PictureDownloadWorker::run()
{
    runGuarded(m_window, WorkerTask::PictureDownload, [this] {
        WebClient client(m_config);
        while (!isInterruptionRequested()) {
            const std::optional<PictureRowJob> job = m_jobs.take();
            if (!job)
                return;
            // An error ends this row only; the worker goes on with the next.
            runGuarded(m_window, WorkerTask::PictureDownload, [&] { downloadRow(client, *job); });
        }
    });
}

void PictureDownloadWorker::downloadRow(WebClient &client, const PictureRowJob &job)
{
    const QString folder = picturenames::rowFolder(m_folder, job.title);
    QHash<QString, QString> localAddresses;
    int saved = 0;
    for (int i = 0; i < job.addresses.size(); ++i) {
        // Shutdown: the row is left as it was rather than given a local copy with pictures
        // missing that were never tried.
        if (isInterruptionRequested())
            return;
        const QString &address = job.addresses[i];
        const QString name = picturenames::pictureFileName(address, job.title, job.extraName, i);
        const PictureFileResult result = [&] {
            const FileClaim claim(m_jobs, platform::joinPath(folder, name));
            return savePictureFile(client, folder, name, address, job.watermark);
        }();
        if (result.ok()) {
            ++saved;
            // The first saved copy stands for every occurrence of the address.
            if (!localAddresses.contains(address))
                localAddresses.insert(
                    address, QUrl::fromLocalFile(result.path).toString(QUrl::FullyEncoded));
        }
        if (!result.ok())
            emit pictureFailed(address, result.error);
        emit pictureDone(result.ok());
    }
    if (isInterruptionRequested())
        return;
    // The user may have saved the row's details in the editor since the job read them: their
    // text stays, and the log says the local copies were not put in.
    const bool pointed =
        m_table.replaceCellOfKey(job.rowKey, ItemTable::ColEditedDescription, job.editedDetails,
                                 localDetailsText(job.details, localAddresses));
    if (m_window)
        m_window->addRunLogLine(QStringLiteral("下载图片《%1》：保存%2张，失败%3张%4")
                                    .arg(job.title)
                                    .arg(saved)
                                    .arg(job.addresses.size() - saved)
                                    .arg(pointed ? QString() : kDetailsChangedNote));
}
