// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"
#include "util/Config.h"

#include <QByteArray>
#include <QString>

// The local marketplace with every harvest host pointed at it, and helpers to serve the
// hand-made pages. Pages name their description scripts with {{MARKET}}, which stands for
// the server's address, or with {{HOST}}, its host and port alone.
class HarvestMarket
{
public:
    bool start()
    {
        if (!server.start())
            return false;
        Config config = appConfig();
        config.Head = QStringLiteral("http://");
        config.taobaoItemHost = server.host();
        config.postageHost = server.host();
        config.alibabaOfferHost = server.host();
        config.timeouts = {2000, 2000, 5000, 5000};
        setAppConfig(config);
        return true;
    }

    // A page or script in code page 936, as the marketplace served them.
    void serveGbk(const QString &pathAndQuery, const QByteArray &body, int delayMs = 0)
    {
        serve(pathAndQuery, body, "text/html; charset=GBK", delayMs);
    }
    // Fixtures named "*.utf8.*" are in UTF-8, the others in code page 936.
    void serveFixture(const QString &pathAndQuery, const QString &fixture)
    {
        serve(pathAndQuery, fixtureBytes(fixture),
              fixture.contains(QLatin1String(".utf8.")) ? "text/html; charset=UTF-8"
                                                        : "text/html; charset=GBK");
    }
    void serve(const QString &pathAndQuery, const QByteArray &body, const QByteArray &contentType,
               int delayMs = 0)
    {
        market::Route route;
        route.contentType = contentType;
        route.body = QByteArray(body)
                         .replace("{{MARKET}}", server.url(QString()).toLatin1())
                         .replace("{{HOST}}", server.host().toLatin1());
        route.delayMs = delayMs;
        server.route(pathAndQuery, route);
    }
    // An answer that breaks off in the middle: the web client reports a failed fetch.
    void serveBroken(const QString &pathAndQuery)
    {
        market::Route route;
        route.body = QByteArray(4096, 'x');
        route.dropMidBody = true;
        server.route(pathAndQuery, route);
    }

    // The query of every postage request received, in order.
    QStringList postageQueries() const
    {
        QStringList queries;
        for (const market::RecordedRequest &request : server.requests()) {
            if (request.path == "/json/postageFee.htm")
                queries.append(QString::fromLatin1(request.query));
        }
        return queries;
    }

    market::MarketServer server;
};
