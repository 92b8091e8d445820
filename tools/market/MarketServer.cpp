// SPDX-License-Identifier: MIT
#include "tools/market/MarketServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace market {

namespace {

// Enough workers for a picture download that fetches one picture per selected row at once,
// and for several slow (delayed) routes in flight while other requests are served.
constexpr size_t kWorkerThreads = 48;

// A route declared for a path alone answers every query of that path.
struct PathRoutes
{
    std::optional<Route> anyQuery;
    QHash<QByteArray, Route> byQuery;
};

QByteArray contentTypeForFile(const QString &fileName)
{
    const QString name = fileName.toLower();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == u"htm" || suffix == u"html") {
        return name.endsWith(u".gbk.htm") || name.endsWith(u".gbk.html")
                   ? QByteArrayLiteral("text/html; charset=GBK")
                   : QByteArrayLiteral("text/html; charset=utf-8");
    }
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("txt"), "text/plain"},
        {QStringLiteral("js"), "application/javascript"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("css"), "text/css"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("bmp"), "image/bmp"},
        {QStringLiteral("webp"), "image/webp"},
    };
    return types.value(suffix, QByteArrayLiteral("application/octet-stream"));
}

// Set by the handler, read by the logger that runs after it on the same worker thread: tells a
// request the handler saw from one the library answered on its own.
thread_local bool handledOnThisThread = false;

// Path and query (without the "?") of a request target, cut at the first "?".
std::pair<QByteArray, QByteArray> splitTarget(const std::string &target)
{
    const size_t mark = target.find('?');
    return {QByteArray::fromStdString(target.substr(0, mark)),
            mark == std::string::npos ? QByteArray()
                                      : QByteArray::fromStdString(target.substr(mark + 1))};
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

struct MarketServer::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable QMutex mutex; // guards routes, folder and recorded
    QHash<QByteArray, PathRoutes> routes;
    QString folder;
    QList<RecordedRequest> recorded;
    // Requests being answered now, and the most there were at one moment.
    std::atomic<int> inFlight = 0;
    std::atomic<int> mostInFlight = 0;

    // Delayed answers wait on this so that stop() does not wait them out.
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;

    void handle(const httplib::Request &request, httplib::Response &response);
    void record(const httplib::Request &request, const QByteArray &path, const QByteArray &query);
    std::optional<Route> findRoute(const QByteArray &path, const QByteArray &query) const;
    std::optional<Route> fileRoute(const std::string &decodedPath) const;
    void answer(const Route &route, httplib::Response &response);
    // False when the server is stopping.
    bool waitFor(int ms);
    bool isServing();
};

void MarketServer::Impl::record(const httplib::Request &request, const QByteArray &path,
                                const QByteArray &query)
{
    RecordedRequest entry;
    entry.method = QByteArray::fromStdString(request.method);
    entry.path = path;
    entry.query = query;
    for (const auto &[name, value] : request.headers) {
        // The library adds the peer's address as pseudo headers; they were never sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT")
            continue;
        entry.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    }
    QMutexLocker lock(&mutex);
    recorded.append(entry);
}

std::optional<Route> MarketServer::Impl::findRoute(const QByteArray &path,
                                                   const QByteArray &query) const
{
    QMutexLocker lock(&mutex);
    const auto found = routes.constFind(path);
    if (found == routes.constEnd())
        return std::nullopt;
    const auto exact = found->byQuery.constFind(query);
    if (exact != found->byQuery.constEnd())
        return *exact;
    return found->anyQuery;
}

std::optional<Route> MarketServer::Impl::fileRoute(const std::string &decodedPath) const
{
    QString root;
    {
        QMutexLocker lock(&mutex);
        root = folder;
    }
    if (root.isEmpty())
        return std::nullopt;
    QString relative = QDir::cleanPath(QString::fromStdString(decodedPath));
    // cleanPath keeps a leading "/.." that would climb out of the folder.
    if (relative.startsWith(u"/.."))
        return std::nullopt;
    const QDir rootDir(root);
    QString filePath = rootDir.filePath(relative.mid(1));
    if (QFileInfo(filePath).isDir()) {
        const QDir dir(filePath);
        filePath = dir.filePath(QStringLiteral("index.html"));
        if (!QFileInfo::exists(filePath))
            filePath = dir.filePath(QStringLiteral("index.htm"));
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Route route;
    route.contentType = contentTypeForFile(filePath);
    route.body = file.readAll();
    return route;
}

bool MarketServer::Impl::waitFor(int ms)
{
    std::unique_lock lock(stopMutex);
    return !stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

bool MarketServer::Impl::isServing()
{
    std::lock_guard lock(stopMutex);
    return !stopping;
}

void MarketServer::Impl::answer(const Route &route, httplib::Response &response)
{
    if (route.delayMs > 0 && !waitFor(route.delayMs)) {
        response.status = 503;
        return;
    }
    response.status = route.status;
    for (const auto &[name, value] : route.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (!route.location.isEmpty())
        response.set_header("Location", route.location.toStdString());
    const std::string contentType = route.contentType.toStdString();
    const std::string providedType = contentType.empty() ? "application/octet-stream" : contentType;
    if (route.endless) {
        const std::string body =
            route.body.isEmpty() ? std::string(4096, 'x') : route.body.toStdString();
        response.set_chunked_content_provider(
            providedType, [this, body](size_t, httplib::DataSink &sink) {
                return isServing() && sink.write(body.data(), body.size());
            });
        return;
    }
    if (route.trickleMs > 0) {
        const std::string body = route.body.toStdString();
        const int pauseMs = route.trickleMs;
        response.set_content_provider(
            body.size(), providedType,
            [this, body, pauseMs](size_t offset, size_t, httplib::DataSink &sink) {
                return waitFor(pauseMs) && sink.write(body.data() + offset, 1);
            });
        return;
    }
    if (!route.dropMidBody) {
        response.body = route.body.toStdString();
        if (!contentType.empty())
            response.set_header("Content-Type", contentType);
        return;
    }
    // The whole length is announced; returning false after the first half makes the library
    // close the connection.
    const std::string body = route.body.toStdString();
    response.set_content_provider(body.size(), providedType,
                                  [body](size_t offset, size_t, httplib::DataSink &sink) {
                                      const size_t half = body.size() / 2;
                                      if (offset < half)
                                          sink.write(body.data() + offset, half - offset);
                                      return false;
                                  });
}

void MarketServer::Impl::handle(const httplib::Request &request, httplib::Response &response)
{
    handledOnThisThread = true;
    const int nowInFlight = ++inFlight;
    int most = mostInFlight;
    while (nowInFlight > most && !mostInFlight.compare_exchange_weak(most, nowInFlight)) {
    }
    struct LeaveFlight
    {
        std::atomic<int> &count;
        ~LeaveFlight() { --count; }
    } leave{inFlight};
    const auto [path, query] = splitTarget(request.target);
    record(request, path, query);

    if (const auto route = findRoute(path, query)) {
        answer(*route, response);
        return;
    }
    if (const auto file = fileRoute(request.path)) {
        answer(*file, response);
        return;
    }
    response.status = 404;
    response.set_content("<html><body><h1>404 Not Found</h1></body></html>",
                         "text/html; charset=utf-8");
}

MarketServer::MarketServer() : d(std::make_unique<Impl>())
{
    d->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // A client that keeps its connection open must not hold stop() up for long.
    d->server.set_keep_alive_timeout(1);
    // Small answers go out at once instead of waiting for the client's delayed acknowledgement,
    // which otherwise adds about 40 ms to every page a test or benchmark fetches.
    d->server.set_tcp_nodelay(true);
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        d->handle(request, response);
    };
    // The library answers some requests with 400 before any handler runs (a target with a second
    // "?", for one); they were received all the same and are recorded once answered.
    d->server.set_logger([this](const httplib::Request &request, const httplib::Response &) {
        if (!std::exchange(handledOnThisThread, false)) {
            const auto [path, query] = splitTarget(request.target);
            d->record(request, path, query);
        }
    });
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Patch(".*", handler);
    d->server.Delete(".*", handler);
    d->server.Options(".*", handler);
}

MarketServer::~MarketServer()
{
    stop();
}

bool MarketServer::start(int port)
{
    if (d->thread.joinable())
        return false;
    if (port == 0) {
        d->port = d->server.bind_to_any_port("127.0.0.1");
        if (d->port <= 0)
            return false;
    } else {
        if (!d->server.bind_to_port("127.0.0.1", port))
            return false;
        d->port = port;
    }
    {
        std::lock_guard lock(d->stopMutex);
        d->stopping = false;
    }
    std::atomic<bool> ended = false;
    d->thread = std::thread([this, &ended] {
        d->server.listen_after_bind();
        ended = true;
    });
    // stop() only takes effect once the accept loop runs.
    while (!d->server.is_running() && !ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended) {
        d->thread.join();
        return false;
    }
    return true;
}

void MarketServer::stop()
{
    if (!d->thread.joinable())
        return;
    {
        std::lock_guard lock(d->stopMutex);
        d->stopping = true;
    }
    d->stopSignal.notify_all();
    d->server.stop();
    d->thread.join();
}

int MarketServer::port() const
{
    return d->port;
}

QString MarketServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

QString MarketServer::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://") + host() + pathAndQuery;
}

void MarketServer::route(const QString &pathAndQuery, const Route &route)
{
    const QByteArray target = pathAndQuery.toUtf8();
    const qsizetype mark = target.indexOf('?');
    QMutexLocker lock(&d->mutex);
    if (mark < 0) {
        d->routes[target].anyQuery = route;
    } else {
        d->routes[target.left(mark)].byQuery.insert(target.mid(mark + 1), route);
    }
}

void MarketServer::serveFolder(const QString &folder)
{
    QMutexLocker lock(&d->mutex);
    d->folder = folder;
}

QList<RecordedRequest> MarketServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->recorded;
}

int MarketServer::requestCount(const QString &pathAndQuery) const
{
    const QByteArray target = pathAndQuery.toUtf8();
    const qsizetype mark = target.indexOf('?');
    const QByteArray path = mark < 0 ? target : target.left(mark);
    QMutexLocker lock(&d->mutex);
    int count = 0;
    for (const RecordedRequest &request : std::as_const(d->recorded)) {
        if (request.path == path && (mark < 0 || request.query == target.mid(mark + 1)))
            ++count;
    }
    return count;
}

void MarketServer::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->recorded.clear();
    d->mostInFlight = 0;
}

int MarketServer::mostRequestsAtOnce() const
{
    return d->mostInFlight;
}

} // namespace market
