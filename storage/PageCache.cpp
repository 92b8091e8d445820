// SPDX-License-Identifier: MIT
#include "storage/PageCache.h"

#include "storage/AES.h"
#include "util/CodePage936.h"
#include "util/Platform.h"
#include "web/WebClient.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int kKeySizeCode = 0;
// The layout this program writes, kept in the file's user_version; a file of a later layout is
// left alone and the cache goes unused.
constexpr int kSchemaVersion = 1;
// Another instance of the program may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Midnight at the start of the calendar day kRetentionDays before the moment, in the stored
// time form. Only the date of the subtraction counts, not its time of day.
QByteArray cutOffText(const QDateTime &now)
{
    return now.date().addDays(-PageCache::kRetentionDays).toString("yyyy-MM-dd").toLatin1() +
           " 00:00:00";
}

class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct StatementFree
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

struct DatabaseClose
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseClose>;

// Resets a statement when the step is over, so it can run again and holds no read lock.
class Step
{
public:
    explicit Step(sqlite3_stmt *statement) : m_statement(statement) {}
    ~Step()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

    void bind(int index, QByteArrayView text)
    {
        // SQLITE_STATIC: the bytes outlive the step, which ends with this object.
        if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC) != SQLITE_OK)
            fail();
    }
    // True while a row is there.
    bool next()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    QByteArrayView column(int index) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
        return QByteArrayView(text, sqlite3_column_bytes(m_statement, index));
    }
    int integer(int index) const { return sqlite3_column_int(m_statement, index); }

private:
    [[noreturn]] void fail() const
    {
        throw SqlError(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    }
    sqlite3_stmt *m_statement;
};

} // namespace

struct PageCache::Store
{
    Database db;
    Statement find;
    Statement append;
    Statement purge;

    void exec(const std::string &sql)
    {
        if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw SqlError(sqlite3_errmsg(db.get()));
    }

    Statement prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK)
            throw SqlError(sqlite3_errmsg(db.get()));
        return Statement(statement);
    }

    // Also the first read of the file: a file that is not a database fails here.
    bool hasTable()
    {
        const Statement query =
            prepare("select count(*) from sqlite_master where type='table' and name='TaoBaoAU'");
        Step step(query.get());
        return step.next() && step.integer(0) > 0;
    }

    int schemaVersion()
    {
        const Statement query = prepare("pragma user_version");
        Step step(query.get());
        return step.next() ? step.integer(0) : 0;
    }

    void createTable()
    {
        // The unique address keeps one row per address even when two lookups of the same
        // address race between their search and their append.
        exec(
            std::string(
                "begin;"
                "create table TaoBaoAU (Url text not null, memo text not null, time text not null);"
                "create unique index TaoBaoAU_Url on TaoBaoAU (Url);"
                "pragma user_version = ") +
            std::to_string(kSchemaVersion) + "; commit;");
    }

    void prepareStatements()
    {
        find = prepare("select memo from TaoBaoAU where Url = ?1 limit 1");
        append = prepare("insert or ignore into TaoBaoAU (Url, memo, time) values (?1, ?2, ?3)");
        purge = prepare("delete from TaoBaoAU where time < ?1");
    }
};

PageCache::PageCache(QString cachePassword, MessageSink showMessage, Clock now)
    : m_password(std::move(cachePassword)), m_showMessage(std::move(showMessage)),
      m_now(std::move(now))
{}

PageCache::~PageCache() = default;

QString PageCache::defaultPath()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("DB.sqlite"));
}

bool PageCache::open(const QString &path)
{
    QStringList messages;
    bool purgeNeeded = false;
    {
        QMutexLocker lock(&m_mutex);
        m_store.reset();
        m_lastError.clear();
        auto store = std::make_unique<Store>();
        const bool existed = QFileInfo::exists(path);
        const int flags =
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (existed ? 0 : SQLITE_OPEN_CREATE);
        sqlite3 *db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        store->db.reset(db);
        try {
            if (rc != SQLITE_OK) {
                if (!existed)
                    messages << kCreateFailed;
                throw SqlError(db ? sqlite3_errmsg(db) : "out of memory");
            }
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            purgeNeeded = store->hasTable();
            if (store->schemaVersion() > kSchemaVersion)
                throw SqlError("the page cache was written by a later version of the program");
            // A write-ahead log keeps the file whole through a crash or power loss without a
            // disk flush per stored row.
            store->exec("pragma journal_mode = wal; pragma synchronous = normal;");
            if (!purgeNeeded) {
                try {
                    store->createTable();
                } catch (const SqlError &) {
                    messages << kTableFailed;
                    throw;
                }
            }
            store->prepareStatements();
            m_store = std::move(store);
        } catch (const SqlError &e) {
            m_lastError = QString::fromUtf8(e.what());
            purgeNeeded = false;
        }
    }
    for (const QString &message : std::as_const(messages))
        m_showMessage(message);
    if (purgeNeeded)
        purgeOldRows(kStartupPurgeFailed);
    return isOpen();
}

bool PageCache::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_store != nullptr;
}

QString PageCache::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

QString PageCache::fetchCached(WebClient &client, const QString &address)
{
    QByteArray key;
    try {
        const QByteArray password = toCodePage936(m_password);
        key = encipherBytes(toCodePage936(address), password, kKeySizeCode);
        QMutexLocker lock(&m_mutex);
        if (!m_store)
            return client.fetchText(address);
        Step step(m_store->find.get());
        step.bind(1, key);
        if (step.next())
            return fromCodePage936(decipherBytes(step.column(0), password, kKeySizeCode));
    } catch (const std::exception &) {
        return client.fetchText(address);
    }

    // Fetched outside the lock: the UI thread's purge must not wait for the marketplace.
    const QString answer = client.fetchText(address);
    // One failed fetch must not stand for the address until the row is purged.
    if (answer.isEmpty() || answer == kFetchError)
        return answer;
    try {
        const QByteArray memo =
            encipherBytes(toCodePage936(answer), toCodePage936(m_password), kKeySizeCode);
        const QByteArray time = m_now().toString(kTimeFormat).toLatin1();
        QMutexLocker lock(&m_mutex);
        if (m_store) {
            Step step(m_store->append.get());
            step.bind(1, key);
            step.bind(2, memo);
            step.bind(3, time);
            step.next();
        }
    } catch (const std::exception &) {
        // The answer is still good for this lookup; it is merely not kept.
    }
    return answer;
}

bool PageCache::purgeOldRows(const QString &failureMessage)
{
    bool purged = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_store) {
            try {
                const QByteArray cutOff = cutOffText(m_now());
                Step step(m_store->purge.get());
                step.bind(1, cutOff);
                step.next();
                purged = true;
            } catch (const SqlError &) {
            }
        }
    }
    if (!purged)
        m_showMessage(failureMessage);
    return purged;
}

bool PageCache::clearTemporaryData()
{
    return purgeOldRows(kClearFailed);
}
