// SPDX-License-Identifier: MIT
#pragma once

#include <QMutex>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <optional>

// One selected row of a picture download, read from the item table when the download starts.
struct PictureRowJob
{
    quint64 rowKey = 0;
    QString title;
    // The edited details cell as read; the local copy replaces it only while it is unchanged.
    QString editedDetails;
    // The details text the local copy is made from: the edited one when the row has one.
    QString details;
    QString watermark;
    // Put into every file name of the row (the price when the titles carry it); blank: none.
    QString extraName;
    QStringList addresses; // the pictures the details text refers to, in text order
};

// The rows waiting for a worker of the pool, and the files being written: two rows with the
// same title and picture address name the same file, and must not write it at the same moment.
// Used by every worker of one download at once.
class PictureJobs
{
public:
    explicit PictureJobs(QList<PictureRowJob> jobs);

    // The next row; no value once every row is taken.
    std::optional<PictureRowJob> take();

    // Waits while another worker holds the path, then holds it until released.
    void claimFile(const QString &path);
    void releaseFile(const QString &path);

private:
    QMutex m_mutex;
    QQueue<PictureRowJob> m_jobs;
    QSet<QString> m_filesInUse;
    QWaitCondition m_fileReleased;
};

// Holds a path of PictureJobs for one scope.
class FileClaim
{
public:
    FileClaim(PictureJobs &jobs, QString path) : m_jobs(jobs), m_path(std::move(path))
    {
        m_jobs.claimFile(m_path);
    }
    ~FileClaim() { m_jobs.releaseFile(m_path); }
    FileClaim(const FileClaim &) = delete;
    FileClaim &operator=(const FileClaim &) = delete;

private:
    PictureJobs &m_jobs;
    const QString m_path;
};
