// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class WebClient;

// The page cache: answers fetched from marketplace endpoints, kept in one SQLite file beside the
// program so that an address fetched once is not fetched again while its row lives (15 to 16
// days). Addresses and answers are stored enciphered under the cache password, so the file
// shows neither; the cipher is deterministic, which is what makes the address column
// searchable.
//
// One connection for the program's life. The export worker (lookups) and the UI thread (purge,
// the clear command) share it; every operation on it takes the one lock and runs whole. The
// network fetch of a lookup runs outside the lock, so a slow marketplace never holds up the UI
// thread's purge.
//
// Failures never stop the caller: with no usable store, lookups fetch without keeping.
class PageCache
{
public:
    // The present local date and time; tests put a fixed moment in its place.
    using Clock = std::function<QDateTime()>;
    // Shows one message to the user (caption "提示", information icon, OK button) and returns
    // when it has been closed. Called on the thread of open and clearTemporaryData.
    using MessageSink = std::function<void(const QString &message)>;

    // Messages of the failures the user is told about.
    static inline const QString kCreateFailed = QStringLiteral("数据库创建失败");
    static inline const QString kTableFailed = QStringLiteral("数据表创建失败");
    static inline const QString kStartupPurgeFailed = QStringLiteral("清除表失败");
    static inline const QString kClearFailed = QStringLiteral("清除临时数据失败");

    // Rows stored before midnight of the day this many days before now are purged.
    static constexpr int kRetentionDays = 15;

    PageCache(QString cachePassword, MessageSink showMessage,
              Clock now = &QDateTime::currentDateTime);
    ~PageCache();
    PageCache(const PageCache &) = delete;
    PageCache &operator=(const PageCache &) = delete;

    // Where the store lies: the program's folder + "DB.sqlite".
    static QString defaultPath();

    // Opens the store at path, creating file and table on the first start, and purges old rows
    // on every later start. Returns false when the store cannot be used for this run (the
    // reason is in lastError()); the program goes on without the cache then.
    bool open(const QString &path = defaultPath());
    bool isOpen() const;
    QString lastError() const;

    // The answer for the address: from its stored row when there is one, otherwise fetched with
    // client.fetchText and stored when it is usable: a failed fetch ("error") or an empty answer
    // is returned but not kept, so the next lookup asks again. Never raises; with no usable
    // store every lookup is fetched.
    QString fetchCached(WebClient &client, const QString &address);

    // Deletes every row stored before the cut-off; on failure shows failureMessage and deletes
    // nothing. False on failure.
    bool purgeOldRows(const QString &failureMessage);

    // The work of the settings page's "清除临时数据": the same 15-day purge as at start-up.
    bool clearTemporaryData();

private:
    struct Store;

    QString m_password;
    MessageSink m_showMessage;
    Clock m_now;
    mutable QMutex m_mutex;
    std::unique_ptr<Store> m_store;
    QString m_lastError;
};
