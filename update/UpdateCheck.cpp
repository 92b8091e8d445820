// SPDX-License-Identifier: MIT
#include "update/UpdateCheck.h"

UpdatePrompt decideUpdatePrompt(const std::optional<UpdateManifest> &manifest,
                                const QString &runningVersion, bool reportUpToDate,
                                UpdateStage stage)
{
    // Nothing is shown while a download runs or after one has finished, not even the up-to-date
    // message; a manifest that could not be fetched or read shows nothing either.
    if (!manifest || stage != UpdateStage::Idle)
        return {};
    if (manifest->version == runningVersion) {
        if (!reportUpToDate)
            return {};
        return {UpdatePrompt::Kind::UpToDate, QStringLiteral("已经是最新版本了！"),
                QStringLiteral("提示")};
    }
    // A differing version with no release file offers nothing, since there is no file to fetch.
    if (!manifest->hasRelease())
        return {};
    return {UpdatePrompt::Kind::NewVersion,
            QStringLiteral("检测到新版本 '") + manifest->version + QStringLiteral("' 是否更新？"),
            QStringLiteral("更新提示")};
}
