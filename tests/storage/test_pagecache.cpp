// SPDX-License-Identifier: MIT
#include "storage/PageCache.h"
#include "tools/market/MarketServer.h"
#include "web/WebClient.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

namespace {

// Config::defaults() with each of its four timeouts set to 2000, used by every WebClient in these
// tests.
Config testConfig()
{
    Config config = Config::defaults();
    config.timeouts = {2000, 2000, 2000, 2000};
    return config;
}

QByteArray readBytes(const QString &path)
{
    // A file that cannot be opened reads as empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setSchemaVersion(const QString &path, int version)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql = "pragma user_version = " + QByteArray::number(version);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

// Tests PageCache against a local MarketServer. One server serves the whole run, while each test
// gets a new temporary folder and store path, plus a clock and message sink that the test
// controls.
class TestPageCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStartCreatesStore();
    void sameAddressFetchedOnce();
    void answersKeptWhenUsable_data();
    void answersKeptWhenUsable();
    void rowsOlderThanCutOffArePurged_data();
    void rowsOlderThanCutOffArePurged();
    void storeOfAnotherPasswordFindsNothing();
    void unusableStore_data();
    void unusableStore();
    void storeThatCannotBeCreated();
    void lookupsWhileThePurgeRuns();

private:
    // A cache on the test's store whose clock reads `m_now`; messages land in `m_messages`.
    std::unique_ptr<PageCache> makeCache(const QString &password = QStringLiteral("cachepw"));
    QString url(const QString &pathAndQuery) const { return m_server.url(pathAndQuery); }

    // Started once in initTestCase. Before each test, init clears its request counts and sets the
    // /props route.
    market::MarketServer m_server;
    // Replaced in each init, which deletes the previous test's folder and store.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Read by each cache's clock at the moment of the call, so a test moves time by assigning to
    // it.
    QDateTime m_now;
    QStringList m_messages;
};

void TestPageCache::initTestCase()
{
    QVERIFY(m_server.start());
}

void TestPageCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("DB.sqlite");
    m_now = QDateTime(QDate(2015, 1, 17), QTime(10, 30));
    m_messages.clear();
    // Counts start at zero in every test, so requestCount reflects only that test's fetches.
    m_server.clearRequests();
    market::Route props;
    props.body = "{\"props\":[\"颜色\"]}";
    m_server.route("/props", props);
}

std::unique_ptr<PageCache> TestPageCache::makeCache(const QString &password)
{
    // Both lambdas capture this, so the cache must not outlive the test object. The clock returns
    // m_now as it is when called, not when the lambda was made.
    return std::make_unique<PageCache>(
        password, [this](const QString &message) { m_messages << message; },
        [this] { return m_now; });
}

void TestPageCache::firstStartCreatesStore()
{
    auto cache = makeCache();
    QVERIFY(cache->open(m_path));
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(m_messages, QStringList());
    QVERIFY(cache->isOpen());

    // Every later start opens the same store and purges it without a word.
    cache.reset();
    // The reset above destroys the first cache before this one opens the same file.
    cache = makeCache();
    QVERIFY(cache->open(m_path));
    QCOMPARE(m_messages, QStringList());
}

void TestPageCache::sameAddressFetchedOnce()
{
    auto cache = makeCache();
    QVERIFY(cache->open(m_path));
    WebClient client(testConfig());
    // Addresses of any length are kept: well beyond what a 200-character column held.
    const QString address = url("/props?cid=" + QString(400, u'7'));
    QCOMPARE(cache->fetchCached(client, address), "{\"props\":[\"颜色\"]}");
    QCOMPARE(cache->fetchCached(client, address), "{\"props\":[\"颜色\"]}");
    // The second lookup is answered from the store, so the server saw only one request.
    QCOMPARE(m_server.requestCount("/props"), 1);

    // The row is in the file: another run finds it too.
    cache = makeCache();
    // A new cache on the same file answers without a fetch, so the rows live in the file, not in
    // memory.
    QVERIFY(cache->open(m_path));
    QCOMPARE(cache->fetchCached(client, address), "{\"props\":[\"颜色\"]}");
    QCOMPARE(m_server.requestCount("/props"), 1);
    // Neither the address nor the answer can be read in the file.
    const QByteArray file = readBytes(m_path);
    // Neither the page body nor the long run of digits appears as plain bytes in the file.
    QVERIFY(!file.contains("props"));
    QVERIFY(!file.contains("7777777777"));
}

void TestPageCache::answersKeptWhenUsable_data()
{
    QTest::addColumn<market::Route>("route");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("requests");
    market::Route dropped;
    dropped.body = QByteArray(1000, 'x');
    dropped.dropMidBody = true;
    // A connection dropped mid-body yields kFetchError and nothing is stored, so the second lookup
    // asks the server again.
    QTest::newRow("failed fetch, asked again") << dropped << kFetchError << 2;
    market::Route empty;
    // A default route gives an empty page, which is returned but not stored.
    QTest::newRow("empty page, asked again") << empty << QString() << 2;
    market::Route missing;
    missing.status = 404;
    missing.body = "not here";
    // A 404 page with a body counts as usable and is stored.
    QTest::newRow("not found page, kept") << missing << "not here" << 1;
}

void TestPageCache::answersKeptWhenUsable()
{
    QFETCH(market::Route, route);
    QFETCH(QString, answer);
    m_server.route("/answer", route);
    auto cache = makeCache();
    QVERIFY(cache->open(m_path));
    WebClient client(testConfig());
    QFETCH(int, requests);
    QCOMPARE(cache->fetchCached(client, url("/answer")), answer);
    QCOMPARE(cache->fetchCached(client, url("/answer")), answer);
    QCOMPARE(m_server.requestCount("/answer"), requests);
}

void TestPageCache::rowsOlderThanCutOffArePurged_data()
{
    QTest::addColumn<bool>("atStartUp");
    QTest::newRow("clear command") << false;
    QTest::newRow("start-up") << true;
}

// At 2015-01-17 10:30 the cut-off is 2015-01-02 00:00: a row of 2015-01-01 23:59 goes, one of
// 2015-01-02 00:00 stays.
void TestPageCache::rowsOlderThanCutOffArePurged()
{
    QFETCH(bool, atStartUp);
    auto cache = makeCache();
    QVERIFY(cache->open(m_path));
    WebClient client(testConfig());
    // Each row is stamped with the clock at its fetch: this one a minute before the cut-off, the
    // next one exactly at it.
    m_now = QDateTime(QDate(2015, 1, 1), QTime(23, 59));
    cache->fetchCached(client, url("/props?old"));
    m_now = QDateTime(QDate(2015, 1, 2), QTime(0, 0));
    cache->fetchCached(client, url("/props?kept"));

    // The clock moves forward before the purge. The purge then runs either while the store is
    // opened or through the clear command.
    m_now = QDateTime(QDate(2015, 1, 17), QTime(10, 30));
    if (atStartUp) {
        cache = makeCache();
        QVERIFY(cache->open(m_path));
    } else {
        QVERIFY(cache->clearTemporaryData());
    }
    // A purge that succeeds sends no message on either path.
    QCOMPARE(m_messages, QStringList());
    cache->fetchCached(client, url("/props?old"));
    cache->fetchCached(client, url("/props?kept"));
    // The older row was purged and is fetched again; the row exactly at the cut-off is kept.
    QCOMPARE(m_server.requestCount("/props?old"), 2);
    QCOMPARE(m_server.requestCount("/props?kept"), 1);
}

void TestPageCache::storeOfAnotherPasswordFindsNothing()
{
    WebClient client(testConfig());
    // Two caches with different passwords share one file. The second opens it without trouble but
    // cannot find the first cache's row.
    auto cache = makeCache("one installation");
    QVERIFY(cache->open(m_path));
    cache->fetchCached(client, url("/props"));
    cache = makeCache("another installation");
    QVERIFY(cache->open(m_path));
    QCOMPARE(cache->fetchCached(client, url("/props")), "{\"props\":[\"颜色\"]}");
    QCOMPARE(m_server.requestCount("/props"), 2);
}

void TestPageCache::unusableStore_data()
{
    QTest::addColumn<bool>("laterVersion");
    QTest::newRow("not a database") << false;
    QTest::newRow("written by a later version") << true;
}

// The program goes on without a cache: lookups are fetched every time, the file is left alone,
// and the clear command says it failed.
void TestPageCache::unusableStore()
{
    QFETCH(bool, laterVersion);
    if (laterVersion) {
        // A valid store is created first, then its user_version is raised to 2, which the cache
        // then refuses.
        QVERIFY(makeCache()->open(m_path));
        setSchemaVersion(m_path, 2);
    } else {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 29 bytes repeated 300 times: 8700 bytes that are not an SQLite database.
        file.write(QByteArray("an old store of another kind ").repeated(300));
    }
    const QByteArray before = readBytes(m_path);

    auto cache = makeCache();
    // Opening fails with a reason in lastError, but no message goes to the user.
    QVERIFY(!cache->open(m_path));
    QVERIFY(!cache->lastError().isEmpty());
    QCOMPARE(m_messages, QStringList());
    WebClient client(testConfig());
    QCOMPARE(cache->fetchCached(client, url("/props")), "{\"props\":[\"颜色\"]}");
    QCOMPARE(cache->fetchCached(client, url("/props")), "{\"props\":[\"颜色\"]}");
    // Without a store, both lookups reach the server.
    QCOMPARE(m_server.requestCount("/props"), 2);
    QVERIFY(!cache->clearTemporaryData());
    // Only the clear command reports the failure, through the message callback.
    QCOMPARE(m_messages, QStringList{PageCache::kClearFailed});
    // The refused file keeps every byte.
    QCOMPARE(readBytes(m_path), before);
}

void TestPageCache::storeThatCannotBeCreated()
{
    auto cache = makeCache();
    // The parent folder does not exist, so the store cannot be created. Unlike an unusable file,
    // this case sends kCreateFailed at once. Lookups still work by fetching.
    QVERIFY(!cache->open(m_dir->filePath("no such folder/DB.sqlite")));
    QCOMPARE(m_messages, QStringList{PageCache::kCreateFailed});
    WebClient client(testConfig());
    QCOMPARE(cache->fetchCached(client, url("/props")), "{\"props\":[\"颜色\"]}");
}

// The export worker looks up while the UI thread purges. The worker's rows are stored in 2015,
// the UI thread's clock reads a month later, so every purge deletes what the worker stored and
// the two keep meeting on the one connection.
void TestPageCache::lookupsWhileThePurgeRuns()
{
    constexpr int kAddresses = 8;
    for (int i = 0; i < kAddresses; ++i) {
        market::Route route;
        route.body = "answer " + QByteArray::number(i);
        m_server.route(QStringLiteral("/props?id=%1").arg(i), route);
    }
    // The clock tells threads apart. Calls from this thread read a later time, so rows the worker
    // stamps are always older than the cut-off of a purge run here.
    QThread *ui = QThread::currentThread();
    // Messages are discarded; the return value of purgeOldRows is checked instead.
    PageCache cache(
        "cachepw", [](const QString &) {},
        [ui] {
            return QThread::currentThread() == ui ? QDateTime(QDate(2015, 2, 20), QTime(9, 0))
                                                  : QDateTime(QDate(2015, 1, 1), QTime(9, 0));
        });
    QVERIFY(cache.open(m_path));

    // Shared with the worker: wrong counts mismatched answers, and done ends the purge loop.
    std::atomic<int> wrong = 0;
    std::atomic<bool> done = false;
    // The worker captures the cache by reference, so both threads use one PageCache.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        WebClient client(testConfig());
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < kAddresses; ++i) {
                const QString answer =
                    cache.fetchCached(client, url(QStringLiteral("/props?id=%1").arg(i)));
                // Each answer must belong to its own address, even when a purge runs during the
                // lookup.
                if (answer != QStringLiteral("answer %1").arg(i))
                    ++wrong;
            }
        }
        done = true;
    }));
    worker->start();
    int purges = 0;
    // Purges until the worker finishes; the 1 ms sleep leaves the worker room between purges.
    while (!done) {
        QVERIFY(cache.purgeOldRows("purge failed"));
        ++purges;
        QThread::msleep(1);
    }
    // Waits up to 60 s for the worker to end.
    QVERIFY(worker->wait(60000));
    QCOMPARE(wrong.load(), 0);
    QVERIFY(purges > 0);
    // At least one request per address; each purge that deleted a stored row forces more.
    QVERIFY(m_server.requests().size() >= kAddresses);
}

QTEST_GUILESS_MAIN(TestPageCache)
#include "test_pagecache.moc"
