// SPDX-License-Identifier: MIT
#include "pictures/PictureJobs.h"

PictureJobs::PictureJobs(QList<PictureRowJob> jobs)
{
    for (PictureRowJob &job : jobs)
        m_jobs.enqueue(std::move(job));
}

std::optional<PictureRowJob> PictureJobs::take()
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.isEmpty())
        return std::nullopt;
    return m_jobs.dequeue();
}

void PictureJobs::claimFile(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    // Re-checked after every wakeup: wakeAll wakes every waiter, only the first to relock takes
    // the path, and the others wait again.
    while (m_filesInUse.contains(path))
        m_fileReleased.wait(&m_mutex);
    m_filesInUse.insert(path);
}

void PictureJobs::releaseFile(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        m_filesInUse.remove(path);
    }
    // Every waiter is woken because the waiters may be waiting on different paths.
    m_fileReleased.wakeAll();
}
