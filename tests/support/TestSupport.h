// SPDX-License-Identifier: MIT
#pragma once

#include "crawl/LinkList.h"
#include "util/WindowPort.h"

#include <QByteArray>
#include <QColor>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>

// The path of a file below tests/fixtures.
QString fixturePath(const QString &name);
// The bytes of a file below tests/fixtures; fails the test when it cannot be read.
QByteArray fixtureBytes(const QString &name);
// Writes the bytes as the whole file at path; false when it cannot be written.
bool writeTestFile(const QString &path, const QByteArray &bytes);
// The whole file at path, or "<unreadable>" so that a comparison shows why it failed.
QByteArray readTestFile(const QString &path);
// A picture of one colour, encoded in the format ("PNG", "JPEG", ...), as a server would send it.
QByteArray encodedPicture(QSize size, QColor fill, const char *format = "PNG");

// A WindowPort that carries out every call at once on the calling thread and records it.
// events() lists the calls in the order they happened, e.g. "busy", "idle",
// "caption Button6 开始搜索", "count 发现了[3]个宝贝！", "log ...", "clearlog", "export 1/2".
class RecordingWindow : public WindowPort
{
public:
    void clearRunLog() override;
    void addRunLogLine(const QString &line) override;
    void setCountPanel(const QString &text) override;
    void setButtonCaption(CommandButton button, const QString &caption) override;
    void setUpdateProgress(qint64 maximum, qint64 position) override;
    void setExportProgress(int done, int total) override;
    void setRunProgress(int done, int total) override;
    void showRunSummary(const QString &text) override;
    void setButtonsEnabled(bool idle) override;
    bool appendLinkIfNew(const QString &link) override;
    int linkCount() override;
    QString watermarkText() override;
    bool skipMainPictures() override;
    bool skipProperties() override;
    bool titleWithPrice() override;

    QStringList events() const;
    // The events without the run's progress: its per-link and per-page log lines, the progress
    // counts and the summary.
    QStringList controlEvents() const;
    LinkList links;

    // Options as the window would hold them; set before the worker starts.
    QString watermark;
    bool optionSkipMainPictures = false;
    bool optionSkipProperties = false;
    bool optionTitleWithPrice = false;

private:
    void record(const QString &event);
    mutable QMutex m_mutex;
    QStringList m_events;
};
