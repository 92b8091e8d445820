// SPDX-License-Identifier: MIT
#pragma once

#include "update/ReleaseVerification.h"
#include "update/UpdateManifest.h"
#include "util/Config.h"

#include <QByteArray>
#include <QThread>

class WindowPort;

// How a release download ended. Only a Verified file may be installed.
struct UpdateDownloadResult
{
    enum class Failure
    {
        None,
        Transfer,   // no complete answer: refused, cut off, timed out, over the size limit
        HttpStatus, // an answer, but not a 2xx one
        Verification,
    };
    Failure failure = Failure::Transfer;
    int status = 0;
    ReleaseVerdict verdict = ReleaseVerdict::WrongSize;
    QByteArray file; // the verified release file; empty unless verified

    bool verified() const { return failure == Failure::None; }
};

// The download worker: fetches the release file the manifest announces from the vendor site and
// verifies it, while the window's update progress follows the bytes received. Each run starts
// from an empty buffer, so the bytes of an earlier, failed download never mix in. The result is
// read once the thread has finished.
class UpdateDownload : public QThread
{
    Q_OBJECT

public:
    UpdateDownload(const Config &config, const UpdateManifest &manifest, WindowPort *window,
                   QObject *parent = nullptr);

    // Where the release file lies: beside the manifest on the vendor site.
    static QString releaseUrl(const QString &vendorSite, const UpdateManifest &manifest);

    const UpdateDownloadResult &result() const { return m_result; }

protected:
    void run() override;

private:
    const Config m_config;
    const UpdateManifest m_manifest;
    WindowPort *m_window;
    UpdateDownloadResult m_result;
};
