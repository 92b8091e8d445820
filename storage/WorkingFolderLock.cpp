// SPDX-License-Identifier: MIT
#include "storage/WorkingFolderLock.h"

#include "util/Platform.h"

#include <QDir>

WorkingFolderLock::WorkingFolderLock(const QString &folder)
    : m_folder(folder), m_lock(platform::joinPath(folder, kLockFileName))
{
    // A lock is stale only when its process is gone, never because it is old: a harvest of
    // thousands of links runs for hours.
    m_lock.setStaleLockTime(0);
}

bool WorkingFolderLock::tryLock()
{
    if (m_lock.tryLock(0)) {
        m_refusal.clear();
        return true;
    }
    const QString folder = QDir::toNativeSeparators(m_folder);
    qint64 pid = 0;
    QString host;
    QString program;
    if (m_lock.error() == QLockFile::LockFailedError && m_lock.getLockInfo(&pid, &host, &program)) {
        m_refusal = QStringLiteral("工作目录“%1”正被另一个进程使用：%2（进程号 %3，主机 %4）。"
                                   "请等它结束后再试。")
                        .arg(folder, program, QString::number(pid), host);
    } else if (m_lock.error() == QLockFile::LockFailedError) {
        m_refusal =
            QStringLiteral("工作目录“%1”正被另一个进程使用。请等它结束后再试。").arg(folder);
    } else {
        m_refusal = QStringLiteral("无法在工作目录“%1”中建立锁文件 %2。")
                        .arg(folder, WorkingFolderLock::kLockFileName);
    }
    return false;
}
