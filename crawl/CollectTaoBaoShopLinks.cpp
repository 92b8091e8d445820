// SPDX-License-Identifier: MIT
#include "crawl/CollectShopLinks.h"
#include "crawl/ShopCrawl.h"

#include "web/WebClient.h"

void collectTaoBaoShopLinks(const QString &linkText, LinkKind linkKind, WindowPort &window,
                            const Config &config)
{
    // The paths are appended to the link as typed: a trailing "/" gives a doubled slash.
    const QString page = linkKind == LinkKind::ShopCategory ? QStringLiteral("/category.htm")
                                                            : QStringLiteral("/search.htm");
    // The item host goes into the pattern as configured; its dots match any character.
    const QString itemHost = config.taobaoItemHost;
    const ShopLayout layout{
        &WebClient::fetchTextWithShopCookie,
        linkText + page + QStringLiteral("?spm=a1z10.1.w4010-8951997237.2.NGhW3u&search=y"),
        linkText + page + QStringLiteral("?search=y&pageNo="),
        QStringLiteral(R"(<span class="page-info">1/([^<]*))"),
        QStringLiteral(R"([?&](?:amp;)?pageNo=(\d+))"),
        QStringLiteral(R"re(href="([^"]*)"[^>]*>\s*下一页)re"),
        QStringLiteral("下一页"),
        QStringLiteral("上一页"),
        // Item links come with "http:", "https:" or, on later pages, no scheme at all.
        QStringLiteral(R"((?:https?:)?\/\/)") + itemHost +
            QStringLiteral(R"(\/item.htm\?id=(\d+))"),
        QStringLiteral("http://") + itemHost + QStringLiteral("/item.htm?id="),
        QString(),
    };
    crawlShop(layout, window, config);
}
