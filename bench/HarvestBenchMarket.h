// SPDX-License-Identifier: MIT
#pragma once
// The local marketplace of the harvest benchmarks: item pages of realistic size in the old
// Taobao layout, with their postage and description replies; appConfig() points at it.
#include "tools/market/MarketServer.h"
#include "util/CodePage936.h"
#include "util/Config.h"

#include <QStringList>

namespace {

// An item page of about 75,000 characters in the old layout, in code page 936.
QByteArray itemPage(const QString &market)
{
    // The description script address is the market's base URL followed by "/desc/1.js", which is
    // the path the Market constructor registers for the description reply.
    QString page =
        QStringLiteral("<html><head><title>新款碎花连衣裙 夏季 雪纺-淘宝网</title><script>"
                       "g_config.dynamicScript(\"%1/desc/1.js\");</script></head><body>"
                       "<div class=\"tb-detail-hd\"><a title=\"女装/女士精品\">女装</a>"
                       "<a title=\"连衣裙\">连衣裙</a></div>"
                       "<em class=\"tb-rmb\">&yen;</em><em class=\"tb-rmb-num\">128.00</em>"
                       "<div class=\"tb-notice\">公告</div><ul class=\"attributes-list\">")
            .arg(market);
    for (int i = 0; i < 20; ++i)
        page += QStringLiteral("<li title=\"值%1\">属性%1: 值%1</li>").arg(i);
    page += QStringLiteral("</ul>");
    // The length is counted in UTF-16 characters before conversion to code page 936. The last
    // filler block can push the page past 75,000 characters by up to one block.
    while (page.size() < 75000)
        page += QStringLiteral("<div class=\"desc-filler\"><p>这是一段商品介绍的文字，"
                               "用来把页面填到真实的大小。</p><img src=\"x.jpg\"></div>\n");
    return toCodePage936(page + QStringLiteral("</body></html>"));
}

struct Market
{
    Market()
    {
        server.start();
        // Only the three address fields of a copy are changed, so every other setting keeps its
        // value.
        Config config = appConfig();
        config.Head = QStringLiteral("http://");
        config.postageHost = server.host();
        config.taobaoItemHost = server.host();
        setAppConfig(config);
        market::Route page;
        page.contentType = "text/html; charset=GBK";
        // The page embeds the address of the started server, so it can only be built after
        // start().
        page.body = itemPage(server.url(QString()));
        server.route(QStringLiteral("/item.htm"), page);
        market::Route postage;
        postage.contentType = "text/html; charset=GBK";
        postage.body = toCodePage936(
            QStringLiteral("$callback({location:'浙江杭州',destination:'上海',"
                           "carriage:'快递:<span>10.00</span>元',estimation:'3天内送达'});"));
        server.route(QStringLiteral("/json/postageFee.htm"), postage);
        market::Route description;
        description.contentType = "text/html; charset=GBK";
        description.body = toCodePage936(QStringLiteral("var desc='<p>描述</p>';\n"));
        server.route(QStringLiteral("/desc/1.js"), description);
    }
    QStringList links(int count) const
    {
        QStringList list;
        // The links differ only in their id; for example, a count of 2 gives "/item.htm?id=0" and
        // "/item.htm?id=1".
        for (int i = 0; i < count; ++i)
            list.append(server.url(QStringLiteral("/item.htm?id=%1").arg(i)));
        return list;
    }
    market::MarketServer server;
};

inline Market &market()
{
    // The server is started, and the configuration changed, on the first call only. This happens
    // once in each translation unit, because the header's anonymous namespace gives each one its
    // own instance.
    static Market m;
    return m;
}

} // namespace
