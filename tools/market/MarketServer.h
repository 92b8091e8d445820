// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace market {

// How one route answers.
struct Route
{
    int status = 200;
    // Sent as Content-Type when not empty, e.g. "text/html; charset=GBK" or "text/html".
    QByteArray contentType = "text/html; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, a Location header with this address is sent.
    QByteArray location;
    // Waits this long before answering.
    int delayMs = 0;
    // Announces the whole body, sends half of it and closes the connection.
    bool dropMidBody = false;
    // Sends the body over and over, chunked, without end: until the client goes away or the
    // server stops.
    bool endless = false;
    // When set, announces the whole body and sends it one byte at a time, this long apart.
    int trickleMs = 0;
};

// One request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray query; // without the leading "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const; // letter case of the name ignored
};

// A real HTTP server on 127.0.0.1 for tests, benchmarks and the demo marketplace. Routes are
// matched on the path and, when the route was declared with a query, the exact query; a path
// without a route is looked up in the served folder, and answers 404 otherwise. Every received
// request is recorded.
class MarketServer
{
public:
    MarketServer();
    ~MarketServer();
    MarketServer(const MarketServer &) = delete;
    MarketServer &operator=(const MarketServer &) = delete;

    // Listens on a free port of 127.0.0.1 (or the given one) on a thread of its own.
    bool start(int port = 0);
    void stop();
    int port() const;
    // "127.0.0.1:port", to be put where the configuration wants a host.
    QString host() const;
    // "http://127.0.0.1:port" + pathAndQuery.
    QString url(const QString &pathAndQuery) const;

    // pathAndQuery: "/item.htm" answers any query; "/item.htm?id=1" only that query.
    void route(const QString &pathAndQuery, const Route &route);
    // Files of the folder are served by their path below it; .htm/.html files as GBK when the
    // name ends in .gbk.htm, else as UTF-8.
    void serveFolder(const QString &folder);

    QList<RecordedRequest> requests() const;
    // Requests whose path (and query, when given) equals pathAndQuery.
    int requestCount(const QString &pathAndQuery) const;
    // Also starts mostRequestsAtOnce afresh.
    void clearRequests();
    // The most requests the server was answering at one moment: a client that keeps one
    // connection per worker has at most this many connections busy at once.
    int mostRequestsAtOnce() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace market
