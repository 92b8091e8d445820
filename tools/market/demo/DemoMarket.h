// SPDX-License-Identifier: MIT
#pragma once

#include "tools/market/MarketServer.h"
#include "util/Config.h"

#include <QString>

// The demo marketplace: a small Taobao shop and a small 1688 shop served on 127.0.0.1 from the
// demo folder, as its routes.txt lists them, with "{{HOST}}" and "{{MARKET}}" in the pages
// standing for the server's "127.0.0.1:port" and "http://127.0.0.1:port". Paths without a
// route (the pictures) are served from the folder itself.
class DemoMarket
{
public:
    explicit DemoMarket(QString folder);

    // Listens on the port (0: any free one) and declares the routes; false with error() set
    // when the folder's route list cannot be read or the port cannot be had.
    bool start(int port = 0);
    QString error() const { return m_error; }
    market::MarketServer &server() { return m_server; }

    // The shop address to type for both shops (link type "店铺连接").
    QString shopLink() const;
    // The configuration that points every marketplace host and the shop domains at the demo.
    Config config(Config base = Config::defaults()) const;

private:
    bool loadRoutes();

    QString m_folder;
    QString m_error;
    market::MarketServer m_server;
};
