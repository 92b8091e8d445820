// SPDX-License-Identifier: MIT
// The web client's fetches against the local marketplace server.
#include "tools/market/MarketServer.h"
#include "util/CodePage936.h"
#include "util/Platform.h"
#include "web/WebClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

using market::MarketServer;
using market::Route;

namespace {

using HeaderValues = QList<QPair<QByteArray, QByteArray>>;
using Fetch = std::function<QString(WebClient &, const QString &)>;

// The three text fetches, which share their failure and decoding rules.
const QList<std::pair<const char *, Fetch>> &textFetches()
{
    // Rows of requestHeaders_data and headersInOrder_data refer to these entries by index, so the
    // order 0 to 2 must stay as it is. The name labels rows and failure messages.
    static const QList<std::pair<const char *, Fetch>> fetches = {
        {"fetchText", [](WebClient &tc, const QString &url) { return tc.fetchText(url); }},
        {"fetchTextWithShopCookie",
         [](WebClient &tc, const QString &url) { return tc.fetchTextWithShopCookie(url); }},
        {"fetchTextWithDetailCookie",
         [](WebClient &tc, const QString &url) { return tc.fetchTextWithDetailCookie(url); }},
    };
    return fetches;
}

// A port on 127.0.0.1 where nothing listens: bound, then released.
int closedPort()
{
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. After
    // close nothing listens there, so a fetch to it cannot connect.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Accepts one connection on 127.0.0.1 and keeps the request head exactly as it arrived, so
// the order of the header lines can be checked (the marketplace server files headers by name).
class HeadCapture
{
public:
    // Port 0 again lets the kernel choose. The port is read back before the thread starts, and a
    // backlog of 1 suffices for the single connection.
    HeadCapture()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_listener, 1);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serveOne(); });
    }
    // Each instance expects exactly one connection: join waits for serveOne, which waits in accept
    // until a client connects, and only then is the listener closed.
    ~HeadCapture()
    {
        m_thread.join();
        close(m_listener);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(m_port); }
    // Header names in the order they were sent; valid once the fetch has returned.
    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        const QList<QByteArray> lines = m_head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                names.append(lines[i].left(colon));
        }
        return names;
    }

private:
    void serveOne()
    {
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        // Reads until the blank line that ends the head, or until the peer closes or the read
        // fails, taking up to 4096 bytes per read.
        while (!m_head.contains("\r\n\r\n")) {
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            m_head.append(buffer, got);
        }
        // A fixed two-byte body with a matching Content-Length and Connection: close, so every
        // fetch through this class returns "ok". sizeof answer - 1 leaves out the terminating NUL.
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        [[maybe_unused]] const ssize_t sent = write(connection, answer, sizeof answer - 1);
        close(connection);
    }

    int m_listener = -1;
    int m_port = 0;
    QByteArray m_head;
    std::thread m_thread;
};

} // namespace

class TestWebClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failuresGiveError_data();
    void failuresGiveError();
    void statusIsIgnoredByTextFetches_data();
    void statusIsIgnoredByTextFetches();
    void redirectIsNotFollowedByTextFetches();
    void bodyDecodedByDeclaredCharset_data();
    void bodyDecodedByDeclaredCharset();
    void requestHeaders_data();
    void requestHeaders();
    void headersInOrder_data();
    void headersInOrder();
    void noCookieLineWithoutCookie();
    void headersDoNotCarryOver();
    void addressEncoding_data();
    void addressEncoding();
    void stallGivesErrorQuickly();
    void interruptedThreadStopsFetching();
    void fetchBytesBytesExact();
    void fetchBytesGetsAndFollowsRedirects();
    void fetchBytesFailures_data();
    void fetchBytesFailures();
    void fileStrDecodesGbkAndTrims();
    void fileStrReadsLocalFiles();
    void localFilesOnlyForTheVendorSite();
    void bodyLimitsByKindOfFetch_data();
    void bodyLimitsByKindOfFetch();
    void trickledBodyEndsAtTheTotalDeadline();

private:
    Config config() const;
    std::unique_ptr<MarketServer> m_server;
};

// The detail-data host is the test server, so the Host line a fetch sends names it. The two
// cookies differ, so each fetch's Cookie line shows which setting it used.
Config TestWebClient::config() const
{
    Config config = Config::defaults();
    config.detailDataHost = m_server->host();
    config.taobaoItemHost = QStringLiteral("item.example");
    config.cookieNew = QStringLiteral("cna=new; t=1");
    config.cookieLib = QStringLiteral("cna=lib; _tb_token_=2");
    // Four timeouts of 2 s keep failing rows short. trickledBodyEndsAtTheTotalDeadline relies on a
    // request ending after their sum.
    config.timeouts = {2000, 2000, 2000, 2000};
    return config;
}

void TestWebClient::init()
{
    // A new server for each row, so routes and the request log start empty. init does not run
    // before the _data functions, so they must not use m_server.
    m_server = std::make_unique<MarketServer>();
    QVERIFY(m_server->start());
}

void TestWebClient::cleanup()
{
    m_server.reset();
}

void TestWebClient::failuresGiveError_data()
{
    QTest::addColumn<int>("fetch");
    QTest::addColumn<QString>("url");
    // closedPort is called once here and shared by all rows of this data function.
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    for (int i = 0; i < textFetches().size(); ++i) {
        const char *name = textFetches()[i].first;
        // Each text fetch gets each failure row, named after the fetch. Every row must return
        // kFetchError rather than an empty or partial text.
        QTest::addRow("%s empty address", name) << i << QString();
        QTest::addRow("%s unreachable port", name) << i << unreachable;
        QTest::addRow("%s malformed address", name) << i << QStringLiteral("http://");
        QTest::addRow("%s unknown host", name)
            << i << QStringLiteral("http://no-such-host.invalid/");
        QTest::addRow("%s unsupported scheme", name) << i << QStringLiteral("gopher://127.0.0.1/");
    }
}

void TestWebClient::failuresGiveError()
{
    QFETCH(int, fetch);
    QFETCH(QString, url);
    WebClient tc(config());
    QCOMPARE(textFetches()[fetch].second(tc, url), kFetchError);
}

void TestWebClient::statusIsIgnoredByTextFetches_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404 page") << 404;
    QTest::newRow("500 page") << 500;
}

// The text fetches return the body of an error page as if it were the page; only fetchBytes treats
// a 404 or 500 status as a failure.
void TestWebClient::statusIsIgnoredByTextFetches()
{
    QFETCH(int, status);
    Route route;
    route.status = status;
    route.body = "<html><title>页面不存在</title></html>";
    m_server->route(QStringLiteral("/gone.htm"), route);
    WebClient tc(config());
    for (const auto &[name, fetch] : textFetches())
        QCOMPARE(fetch(tc, m_server->url(QStringLiteral("/gone.htm"))),
                 QStringLiteral("<html><title>页面不存在</title></html>"));
    // An error page served for a picture is no picture.
    QVERIFY(!tc.fetchBytes(m_server->url(QStringLiteral("/gone.htm"))));
}

void TestWebClient::redirectIsNotFollowedByTextFetches()
{
    Route moved;
    moved.status = 302;
    moved.location = m_server->url(QStringLiteral("/target.htm")).toUtf8();
    moved.body = "moved here";
    m_server->route(QStringLiteral("/moved.htm"), moved);
    Route emptyMoved = moved;
    emptyMoved.body.clear();
    m_server->route(QStringLiteral("/empty-moved.htm"), emptyMoved);
    Route target;
    target.body = "target page";
    m_server->route(QStringLiteral("/target.htm"), target);

    WebClient tc(config());
    // A text fetch returns the redirect's own body. With an empty body it returns an empty string,
    // which differs from kFetchError, and the target is never requested.
    for (const auto &[name, fetch] : textFetches()) {
        QCOMPARE(fetch(tc, m_server->url(QStringLiteral("/moved.htm"))), u"moved here");
        QCOMPARE(fetch(tc, m_server->url(QStringLiteral("/empty-moved.htm"))), QString());
    }
    QCOMPARE(m_server->requestCount(QStringLiteral("/target.htm")), 0);
}

// Every row carries the same text, so the fetches must decode all five bodies to one string.
void TestWebClient::bodyDecodedByDeclaredCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    const QString text = QStringLiteral("<title>女装连衣裙-淘宝网</title>");
    QTest::newRow("gbk declared") << QByteArray("text/html; charset=GBK") << toCodePage936(text);
    QTest::newRow("gb2312 declared")
        << QByteArray("text/html;charset=gb2312") << toCodePage936(text);
    QTest::newRow("utf-8 declared") << QByteArray("text/html; charset=utf-8") << text.toUtf8();
    QTest::newRow("none, gbk bytes") << QByteArray("text/html") << toCodePage936(text);
    QTest::newRow("none, utf-8 bytes") << QByteArray("text/html") << text.toUtf8();
}

void TestWebClient::bodyDecodedByDeclaredCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    Route route;
    route.contentType = contentType;
    route.body = body;
    m_server->route(QStringLiteral("/item.htm"), route);
    WebClient tc(config());
    // The route is registered without the query, and the fetch with "?id=1" still reaches it.
    for (const auto &[name, fetch] : textFetches())
        QCOMPARE(fetch(tc, m_server->url(QStringLiteral("/item.htm?id=1"))),
                 QStringLiteral("<title>女装连衣裙-淘宝网</title>"));
}

void TestWebClient::requestHeaders_data()
{
    QTest::addColumn<int>("fetch");
    QTest::addColumn<HeaderValues>("expected");
    const QByteArray browser = "Mozilla/5.0 (Windows NT 6.1; rv:19.0) Gecko/20100101 Firefox/19.0";
    // An empty expected value passes whether the header is missing or empty, since QByteArray
    // compares null and empty as equal. fetchText sends a Content-Type even on a GET.
    QTest::newRow("fetchText") << 0
                               << HeaderValues{{"Accept-Language", "zh-cn"},
                                               {"Content-Type", "text/html; charset=UTF-8"},
                                               {"Cookie", ""},
                                               {"Referer", ""}};
    QTest::newRow("fetchTextWithShopCookie")
        << 1
        << HeaderValues{
               {"User-Agent", browser},
               {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
               {"Accept-Language", "zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3"},
               {"Cookie", "cna=new; t=1"},
               {"Connection", "keep-alive"},
               {"Referer", ""}};
    // Only the detail-cookie fetch sends a Referer, a page on the configured item host. Its cookie
    // comes from cookieLib, while the shop fetch uses cookieNew.
    QTest::newRow("fetchTextWithDetailCookie")
        << 2
        << HeaderValues{{"User-Agent", browser},
                        {"Accept", "*/*"},
                        {"Accept-Language", "zh-CN,zh;q=0.8"},
                        {"Referer", "http://item.example/item.htm"},
                        {"Cookie", "cna=lib; _tb_token_=2"},
                        {"Connection", "keep-alive"}};
}

void TestWebClient::requestHeaders()
{
    QFETCH(int, fetch);
    QFETCH(HeaderValues, expected);
    m_server->route(QStringLiteral("/h"), Route());
    WebClient tc(config());
    // The route has no body, so a successful fetch gives an empty text, not kFetchError.
    QCOMPARE(textFetches()[fetch].second(tc, m_server->url(QStringLiteral("/h?q=1"))), QString());

    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].query, QByteArray("q=1"));
    // The Host line names the configured detail-data host (the server itself here).
    QCOMPARE(requests[0].header("Host"), m_server->host().toUtf8());
    for (const auto &[name, value] : expected)
        QCOMPARE(requests[0].header(name), value);
}

void TestWebClient::headersInOrder_data()
{
    QTest::addColumn<int>("fetch");
    QTest::addColumn<QList<QByteArray>>("order");
    QTest::newRow("fetchText") << 0 << QList<QByteArray>{"Accept-Language", "Content-Type"};
    QTest::newRow("fetchTextWithShopCookie")
        << 1
        << QList<QByteArray>{"User-Agent", "Accept", "Accept-Language", "Cookie", "Connection"};
    // Host appears in the order only for the detail-cookie fetch, which sets it among its own
    // headers.
    QTest::newRow("fetchTextWithDetailCookie")
        << 2 << QList<QByteArray>{"Host",    "User-Agent", "Accept",    "Accept-Language",
                                  "Referer", "Cookie",     "Connection"};
}

void TestWebClient::headersInOrder()
{
    QFETCH(int, fetch);
    QFETCH(QList<QByteArray>, order);
    // HeadCapture answers exactly one request, so each row makes exactly one fetch through it.
    HeadCapture capture;
    WebClient tc(config());
    QCOMPARE(textFetches()[fetch].second(tc, capture.url()), QStringLiteral("ok"));
    QList<QByteArray> sent = capture.headerNames();
    // Keep only the operation's own headers; the transport adds Host and Accept of its own.
    sent.removeIf([&](const QByteArray &name) { return !order.contains(name); });
    QCOMPARE(sent, order);
}

// With both cookie settings empty, neither cookie fetch sends a Cookie line at all, not even an
// empty one. Names are compared ignoring case.
void TestWebClient::noCookieLineWithoutCookie()
{
    m_server->route(QStringLiteral("/c"), Route());
    Config noCookies = config();
    noCookies.cookieNew.clear();
    noCookies.cookieLib.clear();
    WebClient tc(noCookies);
    tc.fetchTextWithShopCookie(m_server->url(QStringLiteral("/c")));
    tc.fetchTextWithDetailCookie(m_server->url(QStringLiteral("/c")));
    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    for (const market::RecordedRequest &request : requests) {
        const auto names = request.headers;
        QVERIFY(std::none_of(names.begin(), names.end(), [](const auto &header) {
            return header.first.compare("Cookie", Qt::CaseInsensitive) == 0;
        }));
    }
}

// Headers set for one fetch must not stay on the client: the later fetchText and fetchBytes send
// no Referer, Cookie or User-Agent.
void TestWebClient::headersDoNotCarryOver()
{
    m_server->route(QStringLiteral("/p"), Route());
    WebClient tc(config());
    tc.fetchTextWithDetailCookie(m_server->url(QStringLiteral("/p")));
    tc.fetchText(m_server->url(QStringLiteral("/p")));
    QVERIFY(tc.fetchBytes(m_server->url(QStringLiteral("/p"))));
    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].header("Referer"), QByteArray("http://item.example/item.htm"));
    for (int i : {1, 2}) {
        QCOMPARE(requests[i].header("Referer"), QByteArray());
        QCOMPARE(requests[i].header("Cookie"), QByteArray());
        QCOMPARE(requests[i].header("User-Agent"), QByteArray());
    }
    // fetchText sends Accept-Language itself, so its absence from the fetchBytes request shows it
    // did not carry over from the request before.
    QCOMPARE(requests[2].header("Accept-Language"), QByteArray());
}

// An escape already in the URL is sent as written (%2F is not decoded), while Chinese characters
// and the blank are sent as UTF-8 percent escapes, in the path as in the query.
void TestWebClient::addressEncoding_data()
{
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("as written") << "/search.htm?q=a%2Fb&s=1" << QByteArray("/search.htm")
                                << QByteArray("q=a%2Fb&s=1");
    QTest::newRow("Chinese and blank") << "/search.htm?q=女装 新款" << QByteArray("/search.htm")
                                       << QByteArray("q=%E5%A5%B3%E8%A3%85%20%E6%96%B0%E6%AC%BE");
    QTest::newRow("Chinese path") << "/店铺/search.htm"
                                  << QByteArray("/%E5%BA%97%E9%93%BA/search.htm") << QByteArray();
}

void TestWebClient::addressEncoding()
{
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    WebClient tc(config());
    // Both fetches must encode the address the same way; the text fetch's result is not checked
    // here.
    tc.fetchText(m_server->url(pathAndQuery));
    // No route: the server answers 404, which the byte fetch refuses after sending the request.
    QVERIFY(!tc.fetchBytes(m_server->url(pathAndQuery)));
    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    for (const market::RecordedRequest &request : requests) {
        QCOMPARE(request.path, path);
        QCOMPARE(request.query, query);
    }
}

void TestWebClient::stallGivesErrorQuickly()
{
    Route stalled;
    stalled.delayMs = 20000;
    stalled.body = "late";
    m_server->route(QStringLiteral("/stall"), stalled);
    Config shortWait = config();
    // The server holds its answer for 20 s while receiveMs is 0.3 s, so each fetch fails by its
    // receive timeout. The 5 s bound leaves room for slow machines.
    shortWait.timeouts.receiveMs = 300;
    WebClient tc(shortWait);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(tc.fetchText(m_server->url(QStringLiteral("/stall"))), kFetchError);
    QVERIFY(!tc.fetchBytes(m_server->url(QStringLiteral("/stall"))));
    // Two stalls of 0.3 s each; far below the server's 20 s delay.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    // The same client still fetches after a stall.
    m_server->route(QStringLiteral("/fine"), Route());
    // The route is added only after the stalls, and its count of 1 shows the client sent exactly
    // one new request.
    QCOMPARE(tc.fetchText(m_server->url(QStringLiteral("/fine"))), QString());
    QCOMPARE(m_server->requestCount(QStringLiteral("/fine")), 1);
}

void TestWebClient::interruptedThreadStopsFetching()
{
    Route slow;
    slow.delayMs = 20000;
    slow.body = "late";
    m_server->route(QStringLiteral("/slow"), slow);
    // A 60 s receive timeout cannot end the fetch within the 10 s wait below, so only the
    // interruption can.
    const Config waitLong = [this] {
        Config c = config();
        c.timeouts.receiveMs = 60000;
        return c;
    }();
    const QString url = m_server->url(QStringLiteral("/slow"));
    QString text;
    // bytes starts out holding a value, so an empty optional afterwards shows that fetchBytes ran
    // and failed.
    std::optional<QByteArray> bytes = QByteArray("unset");
    QThread *worker = QThread::create([&] {
        WebClient tc(waitLong);
        text = tc.fetchText(url);
        bytes = tc.fetchBytes(url);
    });
    worker->start();
    // Waits until the server has the request, so the interruption reaches a fetch already waiting
    // on the network.
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/slow")), 1);
    worker->requestInterruption();
    // The server would answer "late" only after 20 s; the fetches end as soon as they are asked
    // to, and report the failure.
    const bool stoppedSoon = worker->wait(10000);
    worker->wait(); // the worker writes into this function's locals
    delete worker;
    // stoppedSoon is false if the thread was still running 10 s after the interruption. It is
    // reported only now, after the unbounded wait has let the thread end.
    QVERIFY(stoppedSoon);
    QCOMPARE(text, kFetchError);
    QVERIFY(!bytes);
}

void TestWebClient::fetchBytesBytesExact()
{
    QByteArray picture;
    // 300000 bytes whose pattern covers all 256 values, zero included, so any dropped, added or
    // altered byte fails the comparison.
    for (int i = 0; i < 300000; ++i)
        picture.append(static_cast<char>((i * 7 + i / 256) & 0xff));
    Route route;
    route.contentType = "image/jpeg";
    route.body = picture;
    m_server->route(QStringLiteral("/pic.jpg"), route);
    WebClient tc(config());
    const std::optional<QByteArray> bytes =
        tc.fetchBytes(m_server->url(QStringLiteral("/pic.jpg")));
    QVERIFY(bytes);
    // Sizes are compared first, so a truncated body gives a readable failure.
    QCOMPARE(bytes->size(), picture.size());
    QVERIFY(*bytes == picture);
}

void TestWebClient::fetchBytesGetsAndFollowsRedirects()
{
    Route moved;
    moved.status = 301;
    // A relative Location is resolved against the request's address. The two recorded requests,
    // both GET, show the redirect was followed once.
    moved.location = "/real.png";
    m_server->route(QStringLiteral("/old.png"), moved);
    Route real;
    real.contentType = "image/png";
    real.body = QByteArray("\x89PNG\0\x01", 6);
    m_server->route(QStringLiteral("/real.png"), real);
    WebClient tc(config());

    const std::optional<QByteArray> bytes =
        tc.fetchBytes(m_server->url(QStringLiteral("/old.png")));
    QVERIFY(bytes);
    QCOMPARE(*bytes, real.body);
    const QList<market::RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    for (const market::RecordedRequest &request : requests)
        QCOMPARE(request.method, QByteArray("GET"));
}

void TestWebClient::fetchBytesFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("empty address") << QString();
    QTest::newRow("unreachable port")
        << QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(closedPort());
    // Paths are kept as paths here and made into server URLs in the test body, since init creates
    // the server per row.
    QTest::newRow("dropped mid-body") << QStringLiteral("/broken.jpg");
    QTest::newRow("redirect to a local file") << QStringLiteral("/to-file.jpg");
}

void TestWebClient::fetchBytesFailures()
{
    QFETCH(QString, url);
    Route broken;
    broken.body = QByteArray(200000, 'p');
    // The server closes the connection partway through the 200000-byte body, and a partial body
    // must count as a failure.
    broken.dropMidBody = true;
    m_server->route(QStringLiteral("/broken.jpg"), broken);
    // A page must not be able to send the client to a file of this machine.
    Route toFile;
    toFile.status = 302;
    toFile.location = "file:///etc/hostname";
    m_server->route(QStringLiteral("/to-file.jpg"), toFile);
    if (url.startsWith(u'/'))
        url = m_server->url(url);
    WebClient tc(config());
    QVERIFY(!tc.fetchBytes(url));
    // fetchVendorText, which may read a local file when addressed directly, must still fail for
    // every row, the file redirect included.
    QCOMPARE(tc.fetchVendorText(url), kFetchError);
    // Only the dropped body is checked with fetchText: a text fetch does not follow the file
    // redirect and would return that answer's own empty body.
    if (url.contains(u"broken"))
        QCOMPARE(tc.fetchText(url), kFetchError);
}

void TestWebClient::fileStrDecodesGbkAndTrims()
{
    Route route;
    // The declared charset does not matter here: the bytes are read as code page 936.
    route.contentType = "text/plain; charset=utf-8";
    // The blanks, the tab and the CR LF around the text are removed by trimming after decoding.
    route.body = "  \t" + toCodePage936(QStringLiteral("欢迎使用 abc")) + "\r\n";
    m_server->route(QStringLiteral("/welcome.txt"), route);
    Route letters;
    letters.body = "  abc\r\n";
    m_server->route(QStringLiteral("/help.txt"), letters);
    WebClient tc(config());
    QCOMPARE(tc.fetchVendorText(m_server->url(QStringLiteral("/welcome.txt"))),
             QStringLiteral("欢迎使用 abc"));
    QCOMPARE(tc.fetchVendorText(m_server->url(QStringLiteral("/help.txt"))), u"abc");
}

void TestWebClient::fileStrReadsLocalFiles()
{
    // The bundled vendor site is addressed with file:// URLs, beside the program, wherever the
    // user put it.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    // A folder name with Chinese characters and a blank checks that localFileUrl and the fetch
    // both handle them.
    const QString folder = top.filePath(QStringLiteral("我的 程序/site"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/welcome.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The leading line feed and the trailing blank and line feed are trimmed. A missing file gives
    // kFetchError.
    file.write("\n" + toCodePage936(QStringLiteral("欢迎")) + " \n");
    file.close();
    WebClient tc(config());
    const QString url = platform::localFileUrl(folder) + QStringLiteral("/welcome.txt");
    QCOMPARE(tc.fetchVendorText(url), QStringLiteral("欢迎"));
    QCOMPARE(tc.fetchVendorText(url + QStringLiteral(".missing")), kFetchError);
}

void TestWebClient::localFilesOnlyForTheVendorSite()
{
    // Pages, replies and picture addresses come from the network: a page naming a file of this
    // machine must not get it read. The vendor site's text fetch is the one that may.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("secret.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("user:password");
    file.close();
    const QString url = platform::localFileUrl(file.fileName());
    WebClient tc(config());
    // Every text fetch and fetchBytes given this URL must fail, while fetchVendorText returns the
    // file's content. name labels a failing check.
    for (const auto &[name, fetch] : textFetches())
        QVERIFY2(fetch(tc, url) == kFetchError, name);
    QVERIFY(!tc.fetchBytes(url));
    QCOMPARE(tc.fetchVendorText(url), QStringLiteral("user:password"));
}

void TestWebClient::bodyLimitsByKindOfFetch_data()
{
    QTest::addColumn<QString>("kind"); // "text", "picture" or "vendor"
    QTest::addColumn<int>("size");     // body bytes; 0 for a body without end
    QTest::addColumn<bool>("accepted");
    // Limits of the test: pages 1000 bytes, pictures 3000.
    QTest::newRow("page at its limit") << "text" << 1000 << true;
    // One byte over the page limit is refused, and fetchVendorText is held to the same page limit.
    QTest::newRow("page one byte over") << "text" << 1001 << false;
    QTest::newRow("endless page") << "text" << 0 << false;
    // Pictures have their own, larger limit, so 3000 bytes pass fetchBytes although pages stop at
    // 1000.
    QTest::newRow("picture beyond the page limit") << "picture" << 3000 << true;
    QTest::newRow("picture one byte over") << "picture" << 3001 << false;
    QTest::newRow("endless picture") << "picture" << 0 << false;
    QTest::newRow("vendor text one byte over") << "vendor" << 1001 << false;
    QTest::newRow("endless vendor text") << "vendor" << 0 << false;
}

void TestWebClient::bodyLimitsByKindOfFetch()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(bool, accepted);
    Route route;
    route.contentType = "text/plain";
    // An announced length is refused before the body is read; an endless, chunked body is cut
    // off as it grows past the limit.
    route.body = QByteArray(size ? size : 512, 'b');
    // Rows with size 0 still give the route a 512-byte body and set endless.
    route.endless = size == 0;
    m_server->route(QStringLiteral("/body"), route);
    Config limited = config();
    limited.bodyLimits.pageBytes = 1000;
    limited.bodyLimits.pictureBytes = 3000;
    WebClient tc(limited);
    const QString url = m_server->url(QStringLiteral("/body"));

    std::optional<QByteArray> body;
    if (kind == u"text") {
        const QString text = tc.fetchText(url);
        // The body is all 'b', so toLatin1 turns the text back into the bytes sent, for the
        // comparison below.
        if (text != kFetchError)
            body = text.toLatin1();
    } else if (kind == u"picture") {
        body = tc.fetchBytes(url);
    } else {
        const QString text = tc.fetchVendorText(url);
        if (text != kFetchError)
            body = text.toLatin1();
    }
    QCOMPARE(bool(body), accepted);
    if (accepted)
        QCOMPARE(*body, route.body);

    // The client that refused a body still fetches.
    m_server->route(QStringLiteral("/fine"), Route());
    QCOMPARE(tc.fetchText(m_server->url(QStringLiteral("/fine"))), QString());
}

void TestWebClient::trickledBodyEndsAtTheTotalDeadline()
{
    // One byte every 20 ms never stalls, but 1000 of them would take 20 s; the request ends
    // after the sum of its timeouts, 0.8 s.
    Route trickled;
    trickled.body = QByteArray(1000, 't');
    trickled.trickleMs = 20;
    m_server->route(QStringLiteral("/trickle"), trickled);
    Config quick = config();
    // Four timeouts of 200 ms sum to 800 ms. Each fetch of the trickled body would need 20 s, so
    // the 15 s bound fails if either fetch waits out the body.
    quick.timeouts = {200, 200, 200, 200};
    WebClient tc(quick);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(tc.fetchText(m_server->url(QStringLiteral("/trickle"))), kFetchError);
    QVERIFY(!tc.fetchBytes(m_server->url(QStringLiteral("/trickle"))));
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestWebClient)
#include "test_webclient.moc"
