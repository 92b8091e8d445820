// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

// Keeps the window and the command line from writing the same state files at the same time:
// whoever works on a working directory holds "quorvel.lock" in it for as long as it runs. A lock
// left by a process that has ended is taken over.
class WorkingFolderLock
{
public:
    static inline const QString kLockFileName = QStringLiteral("quorvel.lock");

    explicit WorkingFolderLock(const QString &folder);

    // True when this process now holds the folder. Otherwise refusal() says who holds it.
    bool tryLock();
    // The message for the user when tryLock failed: names the folder and the other process.
    QString refusal() const { return m_refusal; }

private:
    QString m_folder;
    QLockFile m_lock;
    QString m_refusal;
};
