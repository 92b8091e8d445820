// SPDX-License-Identifier: MIT
#include "tools/market/demo/DemoMarket.h"

#include <QDir>
#include <QFile>

DemoMarket::DemoMarket(QString folder) : m_folder(std::move(folder)) {}

bool DemoMarket::start(int port)
{
    if (!m_server.start(port)) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
        return false;
    }
    // The folder is served from here on, beside the routes declared next.
    m_server.serveFolder(m_folder);
    if (loadRoutes())
        return true;
    // A folder whose route list cannot be used leaves no server listening.
    m_server.stop();
    return false;
}

bool DemoMarket::loadRoutes()
{
    QFile list(QDir(m_folder).filePath(QStringLiteral("routes.txt")));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("%1: %2").arg(list.fileName(), list.errorString());
        return false;
    }
    const QByteArray host = m_server.host().toLatin1();
    const QByteArray market = m_server.url(QString()).toLatin1();
    int declared = 0;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Each line holds three tab-separated fields: the route's path and query, the page file
        // below the folder, and the Content-Type. value() gives an empty name when the second
        // field is missing, and the size check then rejects the line.
        const QList<QByteArray> fields = line.split('\t');
        QFile page(QDir(m_folder).filePath(QString::fromUtf8(fields.value(1))));
        if (fields.size() != 3 || !page.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("%1: bad route \"%2\"")
                          .arg(list.fileName(), QString::fromUtf8(line));
            return false;
        }
        market::Route route;
        route.contentType = fields.at(2);
        // The placeholders are replaced as bytes, so the page keeps the encoding its file has. It
        // is sent with the Content-Type taken from the line.
        route.body = page.readAll().replace("{{HOST}}", host).replace("{{MARKET}}", market);
        m_server.route(QString::fromUtf8(fields.at(0)), route);
        ++declared;
    }
    // A list that holds only blank lines and lines starting with # counts as a failure too.
    if (declared == 0) {
        m_error = QStringLiteral("%1: no routes").arg(list.fileName());
        return false;
    }
    return true;
}

QString DemoMarket::shopLink() const
{
    return m_server.url(QString());
}

Config DemoMarket::config(Config base) const
{
    const QString host = m_server.host();
    base.Head = QStringLiteral("http://");
    base.taobaoItemHost = host;
    base.taobaoShopDomain = host;
    base.postageHost = host;
    base.propertyHost = host;
    base.detailDataHost = host;
    base.alibabaOfferHost = host;
    base.alibabaShopDomain = host;
    base.pictureHostOld = host;
    base.pictureHostNew = host;
    return base;
}
