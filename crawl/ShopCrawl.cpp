// SPDX-License-Identifier: MIT
#include "crawl/ShopCrawl.h"

#include "util/DigitsAndDigest.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

#include <QThread>

namespace {

// Shops are paged slowly, as a browser would.
constexpr unsigned long kPagePauseMs = 100;

bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

void appendItems(const ShopLayout &layout, const QString &page, WindowPort &window)
{
    const QString region = itemRegion(page, layout.regionStart, layout.regionEnd);
    for (const QString &id : patterns::allCapturesIgnoringCase(layout.itemPattern, region))
        window.appendLinkIfNew(layout.linkPrefix + id + layout.linkSuffix);
}

void walkPages(const ShopLayout &layout, WindowPort &window, const Config &config)
{
    WebClient web(config);
    QString page = (web.*layout.fetch)(layout.firstPageUrl);
    // A failed fetch ("error") or a page without the count reads as a single page.
    const int pageCount =
        digitsToInt(patterns::firstCaptureCaseSensitive(layout.pageCountPattern, page), 1);
    for (int i = 1; i <= pageCount; ++i) {
        appendItems(layout, page, window);
        if (i < pageCount) {
            if (stopRequested())
                return;
            page = (web.*layout.fetch)(layout.pageUrlPrefix + QString::number(i + 1));
        }
        QThread::msleep(kPagePauseMs);
    }
}

} // namespace

QString itemRegion(const QString &page, const QString &start, const QString &end)
{
    const qsizetype found = page.indexOf(start);
    const qsizetype begin = found < 0 ? 0 : found + start.size();
    const qsizetype stop = page.indexOf(end, begin);
    if (stop < 0)
        return QString();
    return page.mid(begin, stop - begin);
}

void crawlShop(const ShopLayout &layout, WindowPort &window, const Config &config)
{
    runGuarded(&window, [&] {
        window.setButtonsEnabled(false);
        // A configured host that makes the item pattern invalid finds no item on any page; the
        // crawl still ends like any other.
        walkPages(layout, window, config);
    });
    // A walk that ended early, on an error too, still shows its count and gives the window back.
    runGuarded(&window, [&] {
        window.setCountPanel(QStringLiteral("发现了[") + QString::number(window.linkCount()) +
                             QStringLiteral("]个宝贝！"));
        window.setButtonsEnabled(true);
    });
}
