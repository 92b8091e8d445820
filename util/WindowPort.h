// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The window's command buttons whose caption a worker changes while it runs.
enum class CommandButton
{
    StartHarvest,     // "开始搜索"
    Export,           // "导出CSV"
    DownloadPictures, // "下载图片"
};

// Everything a worker may ask of the main window. Every operation may be called from any
// thread; the window carries each one out on the UI thread, and one worker's calls take effect
// in the order it made them. Tests implement it with a recording fake.
class WindowPort
{
public:
    virtual ~WindowPort() = default;

    // Run log and status.
    virtual void clearRunLog() = 0;
    virtual void addRunLogLine(const QString &line) = 0;
    virtual void setCountPanel(const QString &text) = 0;
    virtual void setButtonCaption(CommandButton button, const QString &caption) = 0;
    virtual void setUpdateProgress(qint64 maximum, qint64 position) = 0;
    // The export's progress in the status bar: rows done of rows to export; a total of 0 hides
    // it. A window without a progress display ignores it.
    virtual void setExportProgress(int done, int total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // Progress of a harvest or crawl: done of total links or pages; total 0 ends the display.
    virtual void setRunProgress(int done, int total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // The closing line of a harvest run ("完成：成功 12，失败 2").
    virtual void showRunSummary(const QString &text) { Q_UNUSED(text); }

    // SetButtonsEnabled: true for the idle state, false for the busy state.
    virtual void setButtonsEnabled(bool idle) = 0;

    // The link list, for the shop crawlers: the contains-then-append pair is atomic with
    // respect to the user's remove and clear. Returns true when the link was appended.
    virtual bool appendLinkIfNew(const QString &link) = 0;
    virtual int linkCount() = 0;

    // Options the workers read at each use.
    virtual QString watermarkText() = 0; // "水印文字"
    virtual bool skipMainPictures() = 0; // "不下载商品主图"
    virtual bool skipProperties() = 0;   // "不下载商品属性"
    virtual bool titleWithPrice() = 0;   // "标题合并价格"
};
