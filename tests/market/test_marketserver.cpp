// SPDX-License-Identifier: MIT
#include "tools/market/MarketServer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

#include <thread>
#include <vector>

using market::MarketServer;
using market::Route;

class TestMarketServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersAsDeclared_data();
    void answersAsDeclared();
    void queryRouteBeforePathRoute();
    void recordsRequests();
    void servesFolder_data();
    void servesFolder();
    void dropsConnectionMidBody();
    void slowRoutesDoNotBlockOthers();

private:
    httplib::Result get(const std::string &target, const httplib::Headers &headers = {});
    std::unique_ptr<MarketServer> m_server;
};

// Runs before each test function and before each data row, so every case gets a newly started
// server with no routes and no recorded requests.
void TestMarketServer::init()
{
    // The server has to start and report a nonzero port before any request is made, because get()
    // and the other clients address it only by that port.
    m_server = std::make_unique<MarketServer>();
    QVERIFY(m_server->start());
    QVERIFY(m_server->port() > 0);
}

// Runs after each case; resetting the pointer destroys the server, so routes and request logs
// never carry over into the next case.
void TestMarketServer::cleanup()
{
    m_server.reset();
}

// Each call builds its own client, so every request travels on its own connection. On a refused
// connection, a read timeout or a body cut short, the returned Result is falsy.
httplib::Result TestMarketServer::get(const std::string &target, const httplib::Headers &headers)
{
    httplib::Client client("127.0.0.1", m_server->port());
    // The read timeout is 10 seconds and 0 microseconds. It bounds a stalled response, and in the
    // concurrency test it is also the limit a blocked /fast request would hit.
    client.set_read_timeout(10, 0);
    return client.Get(target, headers);
}

// Each row holds the status, content type, Location and body a route declares; answersAsDeclared
// expects exactly those bytes back.
void TestMarketServer::answersAsDeclared_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("body");
    // The body is not UTF-8 text, so this row checks that the server sends the bytes unchanged
    // while keeping the declared charset in the header.
    QTest::newRow("page with charset") << 200 << QByteArray("text/html; charset=GBK")
                                       << QByteArray() << QByteArray("\xc4\xe3\xba\xc3");
    QTest::newRow("page without charset")
        << 200 << QByteArray("text/html") << QByteArray() << QByteArray("<p>x</p>");
    // A 404 declared on a route is still sent with its page body; it is not replaced by the
    // server's own not-found answer.
    QTest::newRow("not found page") << 404 << QByteArray("text/html; charset=utf-8") << QByteArray()
                                    << QByteArray("<h1>gone</h1>");
    // A redirect keeps its body. Rows with an empty location expect no Location header, because
    // get_header_value returns an empty string for a header that is absent.
    QTest::newRow("redirect with body")
        << 302 << QByteArray("text/html") << QByteArray("/target") << QByteArray("moved");
    // The length 11 is given explicitly because the literal contains NUL bytes, and without it the
    // QByteArray would stop at the first NUL.
    QTest::newRow("binary") << 200 << QByteArray("image/png") << QByteArray()
                            << QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11);
}

void TestMarketServer::answersAsDeclared()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, body);
    Route route;
    route.status = status;
    route.contentType = contentType;
    route.location = location;
    route.body = body;
    // A custom header is set on every row to show that extra headers are sent alongside the
    // declared ones.
    route.headers = {{"X-Shop", "demo"}};
    m_server->route(QStringLiteral("/page.htm"), route);

    // A query is appended to show that a route registered for a bare path still answers requests
    // that carry a query.
    const auto result = get("/page.htm?id=7");
    // A failed request fails the row here, before result is dereferenced.
    QVERIFY(result);
    QCOMPARE(result->status, status);
    QCOMPARE(QByteArray::fromStdString(result->get_header_value("Content-Type")), contentType);
    QCOMPARE(QByteArray::fromStdString(result->get_header_value("Location")), location);
    QCOMPARE(result->get_header_value("X-Shop"), std::string("demo"));
    QCOMPARE(QByteArray::fromStdString(result->body), body);
}

void TestMarketServer::queryRouteBeforePathRoute()
{
    Route any;
    any.body = "any";
    Route one;
    one.body = "one";
    // The path route is registered first, so the outcome cannot come from registration order
    // alone. id=1 matches the query route exactly, while id=2 and the bare path fall back to the
    // path route.
    m_server->route(QStringLiteral("/item.htm"), any);
    m_server->route(QStringLiteral("/item.htm?id=1"), one);

    QCOMPARE(get("/item.htm?id=1")->body, std::string("one"));
    QCOMPARE(get("/item.htm?id=2")->body, std::string("any"));
    QCOMPARE(get("/item.htm")->body, std::string("any"));
    // A path with no route gets 404.
    QCOMPARE(get("/other.htm")->status, 404);
}

void TestMarketServer::recordsRequests()
{
    m_server->route(QStringLiteral("/a"), Route());
    get("/a?x=1&y=%E4%B8%AD", {{"Accept-Language", "zh-cn"}, {"Cookie", "t=1; u=2"}});
    // A separate client is needed for the POST, since get() only issues GETs.
    httplib::Client client("127.0.0.1", m_server->port());
    client.Post("/a", "k=v", "application/x-www-form-urlencoded");

    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    // The log keeps arrival order: get() returns only after its response, so the GET is recorded
    // before the POST is sent.
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, QByteArray("/a"));
    // The query is recorded raw, with its percent-encoding intact.
    QCOMPARE(requests[0].query, QByteArray("x=1&y=%E4%B8%AD"));
    // Header lookup ignores case: a lowercase and an uppercase name both find the headers that
    // were sent with other casing.
    QCOMPARE(requests[0].header("accept-language"), QByteArray("zh-cn"));
    QCOMPARE(requests[0].header("COOKIE"), QByteArray("t=1; u=2"));
    // cpp-httplib adds REMOTE_ADDR to the headers it parses on the server side; the test expects
    // it not to appear among the recorded headers.
    QCOMPARE(requests[0].header("REMOTE_ADDR"), QByteArray());
    QCOMPARE(requests[1].method, QByteArray("POST"));
    // A bare path counts every request to that path whatever its query, giving 2, while a target
    // with a query counts only the exact match, giving 1.
    QCOMPARE(m_server->requestCount(QStringLiteral("/a")), 2);
    QCOMPARE(m_server->requestCount(QStringLiteral("/a?x=1&y=%E4%B8%AD")), 1);

    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
}

// Targets resolve against the site folder. secret.txt sits one level above it, so every 404 row
// also checks that its content never comes back.
void TestMarketServer::servesFolder_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("utf-8 page") << "/shop/item.htm" << 200 << QByteArray("text/html; charset=utf-8")
                                << QByteArray("<p>utf</p>");
    // Only the file name distinguishes this file from item.htm, yet the row expects a GBK charset
    // where item.htm gets utf-8.
    QTest::newRow("gbk page") << "/shop/old.gbk.htm" << 200 << QByteArray("text/html; charset=GBK")
                              << QByteArray("\xba\xc3");
    QTest::newRow("query ignored")
        << "/shop/item.htm?id=5" << 200 << QByteArray("text/html; charset=utf-8")
        << QByteArray("<p>utf</p>");
    // "/" is expected to return index.html.
    QTest::newRow("index") << "/" << 200 << QByteArray("text/html; charset=utf-8")
                           << QByteArray("home");
    QTest::newRow("picture") << "/p.jpg" << 200 << QByteArray("image/jpeg")
                             << QByteArray("\xff\xd8\xff");
    // Non-200 rows leave the content type and body empty, since servesFolder compares neither for
    // them.
    QTest::newRow("missing") << "/none.htm" << 404 << QByteArray() << QByteArray();
    QTest::newRow("outside the folder") << "/../secret.txt" << 404 << QByteArray() << QByteArray();
    // The climb is written with percent-encoded dots, so it is caught only if the server decodes
    // the path before checking where it leads.
    QTest::newRow("encoded climb")
        << "/shop/%2e%2e/%2e%2e/secret.txt" << 404 << QByteArray() << QByteArray();
}

void TestMarketServer::servesFolder()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    // The temporary folder and everything written into it are deleted when the row ends.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    // A QVERIFY inside this lambda returns only from the lambda, so a failed open is reported but
    // the test function carries on.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(top.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // mkpath creates both site and site/shop before any file is written into them.
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral("site/shop")));
    write(QStringLiteral("secret.txt"), "secret");
    write(QStringLiteral("site/index.html"), "home");
    write(QStringLiteral("site/shop/item.htm"), "<p>utf</p>");
    write(QStringLiteral("site/shop/old.gbk.htm"), "\xba\xc3");
    write(QStringLiteral("site/p.jpg"), "\xff\xd8\xff");
    // Only the site subfolder is served; top, which holds secret.txt, stays outside it.
    m_server->serveFolder(top.filePath(QStringLiteral("site")));

    const auto result = get(target.toStdString());
    QVERIFY(result);
    QCOMPARE(result->status, status);
    if (status == 200) {
        QCOMPARE(QByteArray::fromStdString(result->get_header_value("Content-Type")), contentType);
        QCOMPARE(QByteArray::fromStdString(result->body), body);
    } else {
        QVERIFY(result->body.find("secret") == std::string::npos);
    }
}

void TestMarketServer::dropsConnectionMidBody()
{
    Route route;
    // 100000 bytes ensure the cut happens with most of the body still unsent.
    route.body = QByteArray(100000, 'x');
    route.dropMidBody = true;
    m_server->route(QStringLiteral("/broken"), route);

    const auto result = get("/broken");
    QVERIFY(!result);
    // The server keeps serving after a dropped connection.
    m_server->route(QStringLiteral("/fine"), Route());
    // The new route and a successful request made after the drop show that the server still takes
    // routes and connections.
    QVERIFY(get("/fine"));
}

void TestMarketServer::slowRoutesDoNotBlockOthers()
{
    Route slow;
    // There are 8 slow requests of 3000 ms each. If the server handled them one at a time, /fast
    // would wait about 24 s, past the 10 s read timeout, and could not finish first.
    slow.delayMs = 3000;
    slow.body = "slow";
    m_server->route(QStringLiteral("/slow"), slow);
    Route fast;
    fast.body = "fast";
    m_server->route(QStringLiteral("/fast"), fast);

    QMutex mutex;
    QStringList finished;
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            const auto result = get("/slow");
            // The client threads and the main thread all append to finished, so every append holds
            // the mutex.
            QMutexLocker lock(&mutex);
            finished.append(result ? QString::fromStdString(result->body) : QStringLiteral("-"));
        });
    }
    // Sends /fast only once the server has recorded all 8 slow requests, which requires requests
    // to be recorded on arrival, before their delay. qWait keeps the event loop running meanwhile.
    while (m_server->requestCount(QStringLiteral("/slow")) < 8)
        QTest::qWait(10);
    const auto result = get("/fast");
    {
        QMutexLocker lock(&mutex);
        finished.append(QString::fromStdString(result->body));
    }
    for (std::thread &client : clients)
        client.join();
    // 9 is 8 slow answers plus 1 fast one. A slow request that failed appends "-", which keeps the
    // count of "slow" below 8.
    QCOMPARE(finished.size(), 9);
    QCOMPARE(finished.first(), QStringLiteral("fast"));
    QCOMPARE(finished.count(QStringLiteral("slow")), 8);
}

QTEST_GUILESS_MAIN(TestMarketServer)
#include "test_marketserver.moc"
