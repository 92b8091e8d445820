// SPDX-License-Identifier: MIT
#include "crawl/ShopCrawl.h"

#include "util/DigitsAndDigest.h"
#include "util/HtmlEntities.h"
#include "util/RunLogLines.h"
#include "util/WindowPort.h"
#include "util/WorkerGuard.h"
#include "web/AddressScheme.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

#include <QSet>
#include <QThread>
#include <QUrl>

namespace {

// Shops are paged slowly, as a browser would.
constexpr unsigned long kPagePauseMs = 100;

bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

// Appends the page's items and logs the page: its new links, or why it gave none.
void appendItems(const ShopLayout &layout, const QString &url, const QString &page,
                 const QString &fetchFailure, WindowPort &window)
{
    if (!fetchFailure.isEmpty() || page == kFetchError) {
        window.addRunLogLine(failureLogLine(url, fetchFailure.isEmpty() ? QStringLiteral("页面为空")
                                                                        : fetchFailure));
        return;
    }
    const QString region = itemRegion(page, layout.regionStart, layout.regionEnd);
    // A page lists an item more than once (picture and title link to it).
    QStringList ids = patterns::allCapturesIgnoringCase(layout.itemPattern, region);
    ids.removeDuplicates();
    if (ids.isEmpty()) {
        window.addRunLogLine(failureLogLine(url, QStringLiteral("页面上没有找到宝贝")));
        return;
    }
    int appended = 0;
    for (const QString &id : ids)
        appended += window.appendLinkIfNew(layout.linkPrefix + id + layout.linkSuffix) ? 1 : 0;
    window.addRunLogLine(QStringLiteral("店铺页面：") + url + QStringLiteral("，宝贝 ") +
                         QString::number(ids.size()) + QStringLiteral("，新添加 ") +
                         QString::number(appended));
}

// No shop is walked further than this many pages when the pages give no count of their own.
constexpr int kMostPagesByLinks = 200;

int highestLinkedPage(const ShopLayout &layout, const QString &page)
{
    int highest = 0;
    for (const QString &number : patterns::allCapturesIgnoringCase(layout.pageNumberPattern, page))
        highest = qMax(highest, digitsToInt(number, 0));
    return qMin(highest, kMostPagesByLinks);
}

// The next page's address as the pager writes it, made absolute against the current page.
QString nextPageAddress(const ShopLayout &layout, const QString &page, const QString &address,
                        const Config &config)
{
    const QString href = decodeHtmlEntities(
        patterns::firstCaptureCaseSensitive(layout.nextPagePattern, page).trimmed());
    if (href.isEmpty())
        return QString();
    if (href.startsWith(QLatin1String("//")))
        return addressWithScheme(href, config.Head);
    return QUrl(address).resolved(QUrl(href)).toString();
}

void followNextPages(const ShopLayout &layout, WindowPort &window, WebClient &web,
                     const Config &config, QString page)
{
    QSet<QString> fetched{layout.firstPageUrl};
    QString address = layout.firstPageUrl;
    for (int pages = 1;; ++pages) {
        appendItems(layout, address, page, web.lastFailure(), window);
        QThread::msleep(kPagePauseMs);
        address = nextPageAddress(layout, page, address, config);
        if (address.isEmpty() || fetched.contains(address) || pages >= kMostPagesByLinks ||
            stopRequested())
            return;
        fetched.insert(address);
        page = (web.*layout.fetch)(address);
    }
}

void walkPages(const ShopLayout &layout, WindowPort &window, const Config &config)
{
    WebClient web(config);
    QString url = layout.firstPageUrl;
    QString page = (web.*layout.fetch)(url);
    const QString countText = patterns::firstCaptureCaseSensitive(layout.pageCountPattern, page);
    // A failed fetch ("error") or a page without the count reads as a single page, unless its
    // pager links further.
    int pageCount = digitsToInt(countText, 1);
    const bool countByLinks = countText.isEmpty() && !layout.pageNumberPattern.isEmpty() &&
                              highestLinkedPage(layout, page) > 1;
    if (countText.isEmpty() && !countByLinks && !layout.nextPagePattern.isEmpty())
        return followNextPages(layout, window, web, config, page);
    if (countByLinks)
        pageCount = highestLinkedPage(layout, page);
    window.setRunProgress(0, pageCount);
    for (int i = 1; i <= pageCount; ++i) {
        appendItems(layout, url, page, web.lastFailure(), window);
        window.setRunProgress(i, pageCount);
        if (i < pageCount) {
            if (stopRequested())
                return;
            url = layout.pageUrlPrefix + QString::number(i + 1);
            page = (web.*layout.fetch)(url);
            // A pager shows a window of page numbers that moves along with the pages.
            if (countByLinks)
                pageCount = qMax(pageCount, highestLinkedPage(layout, page));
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
    runGuarded(&window, WorkerTask::Harvest, [&] {
        window.setButtonsEnabled(false);
        // A configured host that makes the item pattern invalid finds no item on any page; the
        // crawl still ends like any other.
        walkPages(layout, window, config);
    });
    // A walk that ended early, on an error too, still shows its count and gives the window back.
    runGuarded(&window, WorkerTask::Harvest, [&] {
        window.setRunProgress(0, 0);
        window.setCountPanel(QStringLiteral("发现了[") + QString::number(window.linkCount()) +
                             QStringLiteral("]个宝贝！"));
        window.setButtonsEnabled(true);
    });
}
