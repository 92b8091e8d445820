// SPDX-License-Identifier: MIT
#include "cli/WorkingFiles.h"

#include "storage/FileIO.h"
#include "storage/ItemTableFile.h"
#include "storage/LinkListFile.h"
#include "util/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The lock is bound to the folder here but is taken only in open().
WorkingFiles::WorkingFiles(QString folder) : m_folder(std::move(folder)), m_lock(m_folder) {}

bool WorkingFiles::open()
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("无法建立工作目录“%1”").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    if (!m_lock.tryLock()) {
        m_error = m_lock.refusal();
        return false;
    }
    // Settings are read only after the lock is held, so this process reads them only while it owns
    // the folder.
    m_settings = readSettingsFile(path(kSettingsFileName));
    table.resetTable();
    return true;
}

QString WorkingFiles::path(const QString &name) const
{
    return platform::joinPath(m_folder, name);
}

void WorkingFiles::loadItemTable()
{
    const QString file = path(kItemTableFileName);
    // A missing file is not an error: the table stays as it is and no notice is added.
    if (!QFileInfo::exists(file))
        return;
    const StateResult loaded = loadItemTableFile(table, file);
    if (!loaded.ok())
        keepAside(file, loaded.error);
}

void WorkingFiles::loadLinkList()
{
    const QString file = path(kLinkListFileName);
    if (!QFileInfo::exists(file))
        return;
    const StateResult loaded = loadLinkListFile(links, file);
    if (!loaded.ok())
        keepAside(file, loaded.error);
}

void WorkingFiles::keepAside(const QString &file, const QString &reason)
{
    // A save would write this run's empty table or list over the file: it goes out of the way.
    const KeptAside kept = keepDamagedFileAside(file, QDateTime::currentDateTime());
    if (kept.error.isEmpty()) {
        m_notices.append(QStringLiteral("%1。原文件已改名保留为“%2”。")
                             .arg(reason, QDir::toNativeSeparators(kept.path)));
    } else {
        // Remembering the path makes the matching save skip it for the rest of the run, leaving
        // the damaged file untouched.
        m_unmovable.append(file);
        m_notices.append(QStringLiteral("%1。%2，本次不会保存它。").arg(reason, kept.error));
    }
}

QString WorkingFiles::saveItemTable()
{
    const QString file = path(kItemTableFileName);
    if (m_unmovable.contains(file))
        return QString();
    return saveItemTableFile(table, file).error;
}

QString WorkingFiles::saveLinkList()
{
    const QString file = path(kLinkListFileName);
    if (m_unmovable.contains(file))
        return QString();
    // A non-empty list is written normally, while an empty one deletes both the list file and its
    // digest.
    if (links.count() > 0)
        return saveLinkListFile(links, file).error;
    for (const QString &gone : {file, digestPath(file)}) {
        // A file that is already absent counts as removed; the first one that cannot be deleted
        // ends the loop with its error.
        if (QFileInfo::exists(gone) && !QFile::remove(gone))
            return QStringLiteral("无法删除文件“%1”").arg(QDir::toNativeSeparators(gone));
    }
    return QString();
}

QStringList WorkingFiles::takeNotices()
{
    // The gathered notices are handed back and the list is emptied, so each notice is reported
    // once.
    return std::exchange(m_notices, {});
}
