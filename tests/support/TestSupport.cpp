// SPDX-License-Identifier: MIT
#include "tests/support/TestSupport.h"

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

QString fixturePath(const QString &name)
{
    // The fixture directory comes from the QUORVEL_FIXTURES macro, joined to the name with one
    // slash.
    return QStringLiteral(QUORVEL_FIXTURES) + u'/' + name;
}

QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixturePath(name));
    // qFatal ends the whole test process, so callers never see empty bytes for a missing fixture.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

bool writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray encodedPicture(QSize size, QColor fill, const char *format)
{
    // A fully opaque colour uses RGB32. Any alpha below 255 needs ARGB32 so the transparency
    // reaches the encoded bytes.
    QImage picture(size, fill.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    picture.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

void RecordingWindow::record(const QString &event)
{
    // Every recorder funnels through here under the mutex, so calls from a worker thread and reads
    // through events() never interleave.
    QMutexLocker lock(&m_mutex);
    m_events.append(event);
}

QStringList RecordingWindow::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

void RecordingWindow::clearRunLog()
{
    record(QStringLiteral("clearlog"));
}

void RecordingWindow::addRunLogLine(const QString &line)
{
    record(QStringLiteral("log ") + line);
}

void RecordingWindow::setCountPanel(const QString &text)
{
    record(QStringLiteral("count ") + text);
}

// StartHarvest and Export have their own names. Every other button is recorded as Button10.
void RecordingWindow::setButtonCaption(CommandButton button, const QString &caption)
{
    // Recorded under the control's object name, as the tests name the buttons.
    const QString buttonName = button == CommandButton::StartHarvest ? QStringLiteral("Button6")
                               : button == CommandButton::Export     ? QStringLiteral("Button9")
                                                                     : QStringLiteral("Button10");
    record(QStringLiteral("caption ") + buttonName + u' ' + caption);
}

void RecordingWindow::setUpdateProgress(qint64 maximum, qint64 position)
{
    // A maximum of 100 at position 40 records "progress 100 40".
    record(QStringLiteral("progress %1 %2").arg(maximum).arg(position));
}

void RecordingWindow::setExportProgress(int done, int total)
{
    record(QStringLiteral("export %1/%2").arg(done).arg(total));
}

void RecordingWindow::setRunProgress(int done, int total)
{
    // Written with spaces around the slash, e.g. "run 3 / 5", unlike the "export 1/2" form, so
    // tests must match each exactly.
    record(QStringLiteral("run %1 / %2").arg(done).arg(total));
}

void RecordingWindow::showRunSummary(const QString &text)
{
    record(QStringLiteral("summary ") + text);
}

void RecordingWindow::setButtonsEnabled(bool idle)
{
    record(idle ? QStringLiteral("idle") : QStringLiteral("busy"));
}

bool RecordingWindow::appendLinkIfNew(const QString &link)
{
    // Deduplication is left to LinkList; this call does not take m_mutex.
    return links.appendIfNew(link);
}

int RecordingWindow::linkCount()
{
    return links.count();
}

QString RecordingWindow::watermarkText()
{
    // The watermark is copied under the same mutex that guards the events.
    QMutexLocker lock(&m_mutex);
    return watermark;
}

bool RecordingWindow::skipMainPictures()
{
    return optionSkipMainPictures;
}

bool RecordingWindow::skipProperties()
{
    return optionSkipProperties;
}

bool RecordingWindow::titleWithPrice()
{
    return optionTitleWithPrice;
}

QStringList RecordingWindow::controlEvents() const
{
    // The "run " and "summary " prefixes catch setRunProgress and showRunSummary. The four log
    // prefixes catch the per-link and per-page log lines.
    static const QString progressPrefixes[] = {"log 成功：",     "log 失败：", "log 跳过：",
                                               "log 店铺页面：", "run ",       "summary "};
    QStringList kept;
    // events() returns a copy taken under the lock, so filtering runs without holding it; "busy",
    // "run 1 / 2", "idle" keeps "busy" and "idle".
    for (const QString &event : events()) {
        if (std::none_of(std::begin(progressPrefixes), std::end(progressPrefixes),
                         [&](const QString &prefix) { return event.startsWith(prefix); }))
            kept.append(event);
    }
    return kept;
}
