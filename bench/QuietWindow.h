// SPDX-License-Identifier: MIT
#pragma once

#include "util/WindowPort.h"

// A window that does nothing, for the benchmarks: the runs report only their progress and end
// to it.
class QuietWindow : public WindowPort
{
public:
    void clearRunLog() override {}
    void addRunLogLine(const QString &) override {}
    void setCountPanel(const QString &) override {}
    void setButtonCaption(CommandButton, const QString &) override {}
    void setUpdateProgress(qint64, qint64) override {}
    void setButtonsEnabled(bool) override {}
    bool appendLinkIfNew(const QString &) override { return false; }
    int linkCount() override { return 0; }
    QString watermarkText() override { return QStringLiteral("水印"); }
    bool skipMainPictures() override { return false; }
    bool skipProperties() override { return false; }
    bool titleWithPrice() override { return true; }
};
