// SPDX-License-Identifier: MIT
#pragma once

#include "util/WindowPort.h"

#include <QObject>
#include <QString>

#include <atomic>

class LinkList;

// What the workers ask of "the window" when there is none: the link list is the command's own,
// the watermark is the saved one, the check-box options are
// off unless the command sets them. Callable from any thread; the
// run log, the count panel and the end of a piece of work reach the command's thread as queued
// signals.
class CliWindow : public QObject, public WindowPort
{
    Q_OBJECT

public:
    CliWindow(LinkList &links, QString watermark, QObject *parent = nullptr);

    void clearRunLog() override {}
    void addRunLogLine(const QString &line) override { emit runLogLine(line); }
    void setCountPanel(const QString &text) override { emit countPanel(text); }
    void setButtonCaption(CommandButton, const QString &) override {}
    void setUpdateProgress(qint64, qint64) override {}
    void setButtonsEnabled(bool idle) override;
    bool appendLinkIfNew(const QString &link) override;
    int linkCount() override;
    QString watermarkText() override { return m_watermark; }
    void setExportProgress(int done, int total) override { emit exportProgress(done, total); }
    bool skipMainPictures() override { return m_skipPictures; }
    bool skipProperties() override { return m_skipProperties; }
    bool titleWithPrice() override { return m_titleWithPrice; }

    // The export's options; set before a worker starts.
    void setExportOptions(bool skipPictures, bool skipProperties)
    {
        m_skipPictures = skipPictures;
        m_skipProperties = skipProperties;
    }

    // The picture download's file names with the title and the price; set before it starts.
    void setTitleWithPrice(bool withPrice) { m_titleWithPrice = withPrice; }

    // A picture that could not be saved; any thread.
    void reportPictureFailure(const QString &address, const QString &reason)
    {
        emit pictureFailed(address, reason);
    }

    // How many item links the crawls have found, new or already listed.
    int offeredLinks() const { return m_offered; }

signals:
    void runLogLine(const QString &line);
    void countPanel(const QString &text);
    void exportProgress(int done, int total);
    void pictureFailed(const QString &address, const QString &reason);
    // A crawl or a harvest has given "the window" back.
    void becameIdle();

private:
    LinkList &m_links;
    const QString m_watermark;
    std::atomic<int> m_offered{0};
    bool m_skipPictures = false;
    bool m_skipProperties = false;
    bool m_titleWithPrice = false;
};
