// SPDX-License-Identifier: MIT
#pragma once

#include "update/UpdateManifest.h"

#include <QString>

#include <optional>

// Where this run stands with its one update download. A check offers a download only before
// any has started or after one failed: a second download would write into the first one's
// file.
enum class UpdateStage
{
    Idle,
    Downloading,
    Downloaded,
};

// What an update check shows the user.
struct UpdatePrompt
{
    enum class Kind
    {
        Nothing,    // show nothing
        UpToDate,   // an information message
        NewVersion, // a yes/no question; yes starts the download
    };
    Kind kind = Kind::Nothing;
    QString text;
    QString caption;
};

// Decides what a check shows. manifest is the vendor site's announcement, nothing when it could
// not be fetched or read; runningVersion the program's own version. Any difference between the
// two versions counts as a new version (an older one is offered all the same: the user is
// asked); a manifest without a release file offers nothing, since there is nothing to fetch.
// reportUpToDate is set for the user's own check, not for the silent ones.
UpdatePrompt decideUpdatePrompt(const std::optional<UpdateManifest> &manifest,
                                const QString &runningVersion, bool reportUpToDate,
                                UpdateStage stage);
