// SPDX-License-Identifier: MIT
#include "crawl/CollectShopLinks.h"
#include "crawl/ShopCrawl.h"

#include "web/WebClient.h"

void collect1688ShopLinks(const QString &linkText, LinkKind linkKind, WindowPort &window,
                          const Config &config)
{
    // A category link is the category's offer page itself; "?pageNum=" is appended even when
    // the link already holds a query.
    const bool category = linkKind == LinkKind::ShopCategory;
    // The offer host goes into the pattern as configured; its dots match any character.
    const QString offerHost = config.alibabaOfferHost;
    // A blank page count needs no test of its own: blanks are no digits and give one page.
    const ShopLayout layout{
        &WebClient::fetchText,
        category ? linkText
                 : linkText +
                       QStringLiteral("/page/offerlist.htm?keywords=&showType=&sortType=showcase"),
        linkText + (category ? QStringLiteral("?pageNum=")
                             : QStringLiteral("/page/offerlist.htm?pageNum=")),
        QStringLiteral(R"(page-count">([^<]*))"),
        QString(),
        QString(),
        QStringLiteral("wp-offerlist-windows"),
        QStringLiteral("pagination"),
        QStringLiteral(R"(http:\/\/)") + offerHost + QStringLiteral(R"(\/offer\/(\d+)\.html)"),
        QStringLiteral("http://") + offerHost + QStringLiteral("/offer/"),
        QStringLiteral(".html"),
    };
    crawlShop(layout, window, config);
}
