// SPDX-License-Identifier: MIT
#include "update/SelfUpdate.h"

#include "update/ReplacementScript.h"
#include "update/UpdateDownload.h"
#include "util/Platform.h"
#include "web/HttpTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

RunningProgram RunningProgram::current()
{
    // end leaves the event loop with status 0 instead of ending the process on the spot.
    return {QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid(),
            [] { QCoreApplication::exit(0); }};
}

SelfUpdate::SelfUpdate(const Config &config, WindowPort &window, QObject *parent)
    : QObject(parent), m_config(config), m_window(window)
{}

SelfUpdate::~SelfUpdate()
{
    stop();
}

std::optional<UpdateManifest> SelfUpdate::fetchManifest(const Config &config)
{
    QString site = config.vendorSite;
    // A site without a trailing slash gets one, so sitePath() is appended as a path below it.
    if (!site.endsWith(u'/'))
        site += u'/';
    // Any std::exception thrown by the transfer or by parsing becomes no manifest, the same as a
    // failed fetch. Status 0 is let through along with the 2xx range.
    try {
        HttpTransfer transfer(config.timeouts);
        const std::optional<HttpReply> reply =
            transfer.get(site + UpdateManifest::sitePath(), {},
                         {.followRedirects = true,
                          .localFiles = true,
                          .bodyLimit = config.bodyLimits.pageBytes});
        // An error page is no announcement, whatever it holds.
        if (!reply || (reply->status != 0 && (reply->status < 200 || reply->status > 299)))
            return std::nullopt;
        return UpdateManifest::parse(reply->body);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

UpdatePrompt SelfUpdate::prompt(const std::optional<UpdateManifest> &manifest,
                                bool reportUpToDate) const
{
    // The stage is passed along so that the prompt takes into account where this run's download
    // stands.
    return decideUpdatePrompt(manifest, platform::programVersion(), reportUpToDate, m_stage);
}

bool SelfUpdate::startDownload(const UpdateManifest &manifest)
{
    // Only Idle accepts a download: Downloading and Downloaded refuse, as does a manifest without
    // a release. The stage is set before the thread starts, so a call made meanwhile is refused
    // too.
    if (m_stage != UpdateStage::Idle || !manifest.hasRelease())
        return false;
    m_stage = UpdateStage::Downloading;
    // A fresh worker, and with it a fresh buffer, for every download.
    m_download = std::make_unique<UpdateDownload>(m_config, manifest, &m_window);
    // finished is emitted on the worker's thread. Since this object lives on the UI thread, the
    // automatic connection queues downloadFinished there.
    connect(m_download.get(), &QThread::finished, this, &SelfUpdate::downloadFinished);
    m_download->start();
    return true;
}

QString SelfUpdate::downloadedPath() const
{
    const QFileInfo program(m_program.filePath);
    // For /opt/q/quorvel this gives /opt/q/bak/quorvel, a different name from the bak/quorvel.old
    // backup kept by the POSIX replacement.
    return QDir(program.absolutePath()).filePath(QStringLiteral("bak/") + program.fileName());
}

void SelfUpdate::downloadFinished()
{
    // A finished signal still queued after stop() has reset the worker finds nothing here and is
    // ignored.
    if (!m_download)
        return;
    // finished comes from the worker just before its thread ends.
    m_download->wait();
    // The result is taken out before the worker is destroyed on the next line.
    const UpdateDownloadResult result = m_download->result();
    m_download.reset();
    if (!result.verified()) {
        m_stage = UpdateStage::Idle;
        emit downloadFailed();
        return;
    }
    const QString path = downloadedPath();
    // The bak folder is created first. QSaveFile writes to a temporary file that commit() renames,
    // so a failed save leaves no partial file at path.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(result.file) != result.file.size() || !file.commit()) {
        // A failed save returns to Idle, just as a failed download does, so a later startDownload
        // is accepted again.
        m_stage = UpdateStage::Idle;
        emit saveFailed(QStringLiteral("无法写入程序目录：") +
                        QDir::toNativeSeparators(QFileInfo(m_program.filePath).absolutePath()));
        return;
    }
    m_stage = UpdateStage::Downloaded;
    emit downloadReady();
}

QString SelfUpdate::install(bool restart)
{
    ReplacementPlan plan;
    plan.programPath = QFileInfo(m_program.filePath).absoluteFilePath();
    plan.downloadedPath = downloadedPath();
    plan.processId = m_program.processId;
    plan.restart = restart;
    // The plan keeps the default wait of 60 seconds for the program to end.
    QString error = platform::startReplacement(plan);
    // Nothing waits to replace the program: a later check may offer the update again.
    if (!error.isEmpty())
        m_stage = UpdateStage::Idle;
    return error;
}

void SelfUpdate::stop()
{
    if (!m_download)
        return;
    // The transfer looks for the request between network reads, so the wait is short.
    m_download->requestInterruption();
    m_download->wait();
    m_download.reset();
    // The stage returns to Idle after a stop, so a later startDownload is accepted.
    m_stage = UpdateStage::Idle;
}
