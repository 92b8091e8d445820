// SPDX-License-Identifier: MIT
#include "app/AboutText.h"

#include "util/Platform.h"

namespace about {

// The date is the QUORVEL_BUILD_DATE macro, fixed when this file is compiled, so it changes only
// when this file is built again.
QString buildDate()
{
    return QStringLiteral(QUORVEL_BUILD_DATE);
}

QString versionPanelText()
{
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside the version
    // text is never taken for a placeholder.
    return QStringLiteral("版本 %1（%2 构建）").arg(platform::programVersion(), buildDate());
}

QString aboutText()
{
    // Version and date come from the same calls as the status bar text, so the two always agree.
    return QStringLiteral("Quorvel %1\n构建日期：%2\n\n"
                          "本程序以 MIT 许可证发布。\n\n"
                          "本程序使用的组件及其许可证：\n"
                          "· Qt 6（含 Qt WebEngine）：GNU LGPL v3\n"
                          "· Chromium（Qt WebEngine 所含）：BSD 许可证等\n"
                          "· libcurl：curl 许可证（MIT 类）\n"
                          "· OpenSSL：Apache License 2.0\n"
                          "· SQLite：公有领域\n"
                          "· 工具栏图标：GNOME 项目的 Adwaita 图标主题，"
                          "GNU LGPL v3 或 CC BY-SA 3.0 US")
        .arg(platform::programVersion(), buildDate());
}

} // namespace about
