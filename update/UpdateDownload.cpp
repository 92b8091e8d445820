// SPDX-License-Identifier: MIT
#include "update/UpdateDownload.h"

#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/HttpTransfer.h"

#include <algorithm>

UpdateDownload::UpdateDownload(const Config &config, const UpdateManifest &manifest,
                               WindowPort *window, QObject *parent)
    : QThread(parent), m_config(config), m_manifest(manifest), m_window(window)
{}

QString UpdateDownload::releaseUrl(const QString &vendorSite, const UpdateManifest &manifest)
{
    QString site = vendorSite;
    if (!site.endsWith(u'/'))
        site += u'/';
    return site + manifest.fileName;
}

void UpdateDownload::run()
{
    // A run that returns early leaves failure at its default, Transfer, with an empty file,
    // whatever an earlier run of this thread produced.
    m_result = {};
    runGuarded(m_window, WorkerTask::UpdateDownload, [this] {
        const qint64 announced = m_manifest.size;
        // More bytes than announced can only fail the size check: the transfer stops there
        // rather than holding them.
        const qint64 limit = std::min(m_config.bodyLimits.updateFileBytes, announced);
        if (m_window)
            m_window->setUpdateProgress(announced, 0);
        HttpTransfer transfer(m_config.timeouts);
        FetchRules rules{.followRedirects = true, .localFiles = true, .bodyLimit = limit};
        if (m_window) {
            rules.onProgress = [this, announced](qint64 received) {
                // Received counts are clamped to the announced size, so the bar never runs past
                // full.
                m_window->setUpdateProgress(announced, std::min(received, announced));
            };
        }
        std::optional<HttpReply> reply =
            transfer.get(releaseUrl(m_config.vendorSite, m_manifest), {}, rules);
        // No reply at all leaves failure at Transfer; status is only recorded once there is an
        // answer.
        if (!reply)
            return;
        m_result.status = reply->status;
        // A file:// site has no status; an http one must say the file is what it sends.
        if (reply->status != 0 && (reply->status < 200 || reply->status > 299)) {
            m_result.failure = UpdateDownloadResult::Failure::HttpStatus;
            return;
        }
        // The verdict is kept whether or not it passes, so the caller can tell which check failed.
        m_result.verdict = verifyRelease(reply->body, m_manifest, m_config.updatePublicKey);
        if (m_result.verdict != ReleaseVerdict::Verified) {
            m_result.failure = UpdateDownloadResult::Failure::Verification;
            return;
        }
        m_result.failure = UpdateDownloadResult::Failure::None;
        // Only this path fills file, so a non-empty file always means a verified release.
        m_result.file = std::move(reply->body);
    });
}
