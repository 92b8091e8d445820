// SPDX-License-Identifier: MIT
#include "crawl/CollectShopLinks.h"
#include "crawl/LinkEntry.h"
#include "crawl/LinkList.h"
#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>

// The Taobao and 1688 shop crawlers against the local marketplace, with the addresses they
// fetch checked on the server side.
class TestShopCrawl : public QObject
{
    Q_OBJECT

private slots:
    // Each test runs with a new local server and the default configuration, with all four timeouts
    // at 5000 ms. The crawlers read the application configuration, so it is set before any crawl
    // starts.
    void init();
    void cleanup();

    void taobaoShopWalksEveryPageOnce_data();
    void taobaoShopWalksEveryPageOnce();
    void taobaoPages_data();
    void taobaoPages();
    void taobaoPagerForms_data();
    void taobaoPagerForms();
    void alibabaShopWalksEveryPageOnce_data();
    void alibabaShopWalksEveryPageOnce();
    void alibabaPages_data();
    void alibabaPages();
    void failedFirstPageAddsNothing_data();
    void failedFirstPageAddsNothing();
    void failedLaterPageIsPassedOver();
    void hostThatIsNoValidPatternFindsNoItems();
    void localShopIsNotRead_data();
    void localShopIsNotRead();

    void addStartsTheCrawlerOfTheDataSource_data();
    void addStartsTheCrawlerOfTheDataSource();
    void removeAndClearDuringACrawlLoseNothing();
    void stopWorkersEndsACrawlWaitingForAPage();
    void stopWorkersWaitsForAWindowCallInProgress();
    void errorEndsTheCrawlReported();

private:
    // Answers target ("/path?query", or "/path" for any query) with the body.
    void serve(const QString &target, const QByteArray &body,
               const QByteArray &contentType = "text/html; charset=utf-8");
    // The fixtures are served with a GBK header, matching the ".gbk" in their names, so the
    // crawler has to decode that charset.
    void serveFixture(const QString &target, const QString &fixture);
    // What the server received, as "/path?query" (or "/path"), in order.
    QStringList targets() const;
    // The window events of one whole crawl that ended with `count` links listed.
    static QStringList crawlEvents(int count);

    // The server is owned here and destroyed in cleanup(), so each test starts with no routes and
    // no recorded requests.
    std::unique_ptr<market::MarketServer> m_server;
};

namespace {

// The query the Taobao crawler puts on the first page request. The later pages use
// "search=y&pageNo=N" instead, as the expected targets below show.
const QString kTaobaoFirst = QStringLiteral("?spm=a1z10.1.w4010-8951997237.2.NGhW3u&search=y");
// The path and query added to a 1688 shop link for its first page. Category links are fetched as
// given.
const QString kAlibabaFirst =
    QStringLiteral("/page/offerlist.htm?keywords=&showType=&sortType=showcase");

QString taobaoLink(int id)
{
    return QStringLiteral("http://item.taobao.com/item.htm?id=%1").arg(id);
}

QString offerLink(int id)
{
    return QStringLiteral("http://detail.1688.com/offer/%1.html").arg(id);
}

// taobaoLinks({1, 2}) gives the http item links with ids 1 and 2, in that order.
QStringList taobaoLinks(std::initializer_list<int> ids)
{
    QStringList links;
    for (int id : ids)
        links.append(taobaoLink(id));
    return links;
}

QStringList offerLinks(std::initializer_list<int> ids)
{
    QStringList links;
    for (int id : ids)
        links.append(offerLink(id));
    return links;
}

// An anchor as the result pages write it.
QString a(const QString &link)
{
    return QStringLiteral("<a href=\"%1\">x</a>").arg(link);
}

// The page count is the number after "1/". For example, "1/2" makes the crawler fetch pageNo=2 as
// well.
QString taobaoPageInfo(const QString &count)
{
    return QStringLiteral("<span class=\"page-info\">1/%1</span>").arg(count);
}

// The 1688 pages give their page count as the whole content of this element.
QString offerPageCount(const QString &count)
{
    return QStringLiteral("<em class=\"page-count\">%1</em>").arg(count);
}

} // namespace

void TestShopCrawl::init()
{
    m_server = std::make_unique<market::MarketServer>();
    QVERIFY(m_server->start());
    Config config = Config::defaults();
    config.timeouts = {5000, 5000, 5000, 5000};
    setAppConfig(config);
}

void TestShopCrawl::cleanup()
{
    m_server.reset();
}

void TestShopCrawl::serve(const QString &target, const QByteArray &body,
                          const QByteArray &contentType)
{
    market::Route route;
    route.body = body;
    route.contentType = contentType;
    m_server->route(target, route);
}

void TestShopCrawl::serveFixture(const QString &target, const QString &fixture)
{
    serve(target, fixtureBytes(fixture), "text/html; charset=GBK");
}

// "?" is added only when the query is not empty. This makes the strings match the targets given to
// serve().
QStringList TestShopCrawl::targets() const
{
    QStringList list;
    for (const market::RecordedRequest &request : m_server->requests()) {
        QString target = QString::fromUtf8(request.path);
        if (!request.query.isEmpty())
            target += u'?' + QString::fromUtf8(request.query);
        list.append(target);
    }
    return list;
}

// `count` is the number of links in the list at the end, including those listed before the crawl.
// For example, 1 listed plus 11 found gives 12.
QStringList TestShopCrawl::crawlEvents(int count)
{
    return {QStringLiteral("busy"), QStringLiteral("count 发现了[%1]个宝贝！").arg(count),
            QStringLiteral("idle")};
}

void TestShopCrawl::taobaoShopWalksEveryPageOnce_data()
{
    QTest::addColumn<QString>("linkPath");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QStringList>("expectedTargets");

    // A shop link fetches search.htm and a category link fetches category.htm, each appended to
    // the link's path after a "/".
    QTest::newRow("shop link") << QStringLiteral("/shop1") << 1
                               << QStringList{"/shop1/search.htm" + kTaobaoFirst,
                                              "/shop1/search.htm?search=y&pageNo=2",
                                              "/shop1/search.htm?search=y&pageNo=3"};
    QTest::newRow("category link") << QStringLiteral("/shop1") << 2
                                   << QStringList{"/shop1/category.htm" + kTaobaoFirst,
                                                  "/shop1/category.htm?search=y&pageNo=2",
                                                  "/shop1/category.htm?search=y&pageNo=3"};
    // The page name is appended after another "/", so a link ending in "/" yields "//" in every
    // target.
    QTest::newRow("trailing slash doubles")
        << QStringLiteral("/shop1/") << 1
        << QStringList{"/shop1//search.htm" + kTaobaoFirst, "/shop1//search.htm?search=y&pageNo=2",
                       "/shop1//search.htm?search=y&pageNo=3"};
}

void TestShopCrawl::taobaoShopWalksEveryPageOnce()
{
    QFETCH(QString, linkPath);
    QFETCH(int, linkType);
    QFETCH(QStringList, expectedTargets);

    // Only these three targets are routed. Page i is served the fixture search-i, at
    // expectedTargets[i - 1].
    for (int page = 1; page <= 3; ++page)
        serveFixture(expectedTargets[page - 1],
                     QStringLiteral("shop-taobao/search-%1.gbk.htm").arg(page));
    RecordingWindow window;
    window.links.replaceAll({QStringLiteral("http://item.taobao.com/item.htm?id=5")});

    QElapsedTimer clock;
    clock.start();
    collectTaoBaoShopLinks(m_server->url(linkPath), LinkKind(linkType), window);

    QCOMPARE(targets(), expectedTargets); // page 4 is never asked for
    // 1002 is on pages 1 and 2; 1011 is written in capitals; 5555 is on another host; the
    // shop's recommendations outside the item list are not taken.
    QCOMPARE(window.links.entries(),
             QStringList{taobaoLink(5)} +
                 taobaoLinks({1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}));
    // 12 = the item listed before the crawl plus the 11 new ones.
    QCOMPARE(window.controlEvents(), crawlEvents(12));
    // Three pages and at least 300 ms means a pause of at least about 100 ms per page.
    QVERIFY2(clock.elapsed() >= 300, "a pause follows every page");
}

void TestShopCrawl::taobaoPages_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("pagesFetched");

    // The item list on a Taobao page is the text after 下一页 and before 上一页. The page-2 body wraps
    // item 2 the same way.
    const QString list = QStringLiteral("下一页") + a(taobaoLink(1)) + QStringLiteral("上一页");
    const QString secondPage =
        QStringLiteral("下一页") + a(taobaoLink(2)) + QStringLiteral("上一页");
    // Without a page-info the crawl stops after the first page.
    QTest::newRow("no page-info: one page") << QStringList{} << list << taobaoLinks({1}) << 1;
    // A page count of 2 makes the crawl fetch pageNo=2 and add item 2 after item 1.
    QTest::newRow("page-info 2") << QStringList{} << taobaoPageInfo("2") + list
                                 << taobaoLinks({1, 2}) << 2;
    // A count of 0 discards even the first page's item, although that page was fetched.
    QTest::newRow("page-info 0: no page searched")
        << QStringList{} << taobaoPageInfo("0") + list << QStringList{} << 1;
    // A count with a blank before it, or one too large for 32 bits, is not read as a count. The
    // crawl then stays on page 1 but keeps its items.
    QTest::newRow("page-info with a blank: one page")
        << QStringList{} << taobaoPageInfo(" 2") + list << taobaoLinks({1}) << 1;
    QTest::newRow("page-info beyond 32 bits: one page")
        << QStringList{} << taobaoPageInfo("4294967298") + list << taobaoLinks({1}) << 1;
    // 上一页 must come after 下一页; in the reverse order no list is found.
    QTest::newRow("上一页 only before 下一页")
        << QStringList{} << QStringLiteral("上一页") + a(taobaoLink(1)) + QStringLiteral("下一页")
        << QStringList{} << 1;
    // Without 下一页 the list starts at the beginning of the page and still ends at the first 上一页, so
    // item 4 after it is left out.
    QTest::newRow("no 下一页: everything before 上一页")
        << QStringList{}
        << a(taobaoLink(1)) + a(taobaoLink(3)) + QStringLiteral("上一页") + a(taobaoLink(4))
        << taobaoLinks({1, 3}) << 1;
    QTest::newRow("no 上一页: nothing")
        << QStringList{} << QStringLiteral("下一页") + a(taobaoLink(1)) << QStringList{} << 1;
    // An id repeated on a page is listed once, at the place it first appears.
    QTest::newRow("an id twice on the page")
        << QStringList{}
        << QStringLiteral("下一页") + a(taobaoLink(3)) + a(taobaoLink(1)) + a(taobaoLink(3)) +
               QStringLiteral("上一页")
        << taobaoLinks({3, 1}) << 1;
    // The case-insensitive list rule applies to crawled links too, so id 1 is not listed a second
    // time.
    QTest::newRow("an id listed before, in other letter case")
        << QStringList{QStringLiteral("HTTP://ITEM.TAOBAO.COM/item.htm?id=1")}
        << QStringLiteral("下一页") + a(taobaoLink(1)) + a(taobaoLink(3)) + QStringLiteral("上一页")
        << QStringList{QStringLiteral("HTTP://ITEM.TAOBAO.COM/item.htm?id=1"), taobaoLink(3)} << 1;
    // The item.taobao.org host is not an item host. The https and scheme-relative links are both
    // listed in the http form taobaoLink builds, so only the id is taken from them.
    QTest::newRow("other hosts are not items; any scheme is")
        << QStringList{}
        << QStringLiteral("下一页") + a(QStringLiteral("http://item.taobao.org/item.htm?id=8")) +
               a(QStringLiteral("https://item.taobao.com/item.htm?id=9")) +
               a(QStringLiteral("//item.taobao.com/item.htm?id=7")) + a(taobaoLink(3)) +
               QStringLiteral("上一页")
        << taobaoLinks({9, 7, 3}) << 1;
}

void TestShopCrawl::taobaoPages()
{
    QFETCH(QStringList, before);
    QFETCH(QString, firstPage);
    QFETCH(QStringList, after);
    QFETCH(int, pagesFetched);

    // The second page is always routed, so the request count shows whether the crawler asked for
    // it.
    serve(QStringLiteral("/s/search.htm") + kTaobaoFirst, firstPage.toUtf8());
    serve(QStringLiteral("/s/search.htm?search=y&pageNo=2"),
          (QStringLiteral("下一页") + a(taobaoLink(2)) + QStringLiteral("上一页")).toUtf8());
    RecordingWindow window;
    window.links.replaceAll(before);

    collectTaoBaoShopLinks(m_server->url(QStringLiteral("/s")), LinkKind::Shop, window);

    QCOMPARE(window.links.entries(), after);
    QCOMPARE(m_server->requests().size(), pagesFetched);
    // The crawl events are checked as well, with the count matching the final list.
    QCOMPARE(window.controlEvents(), crawlEvents(int(after.size())));
}

void TestShopCrawl::taobaoPagerForms_data()
{
    QTest::addColumn<QStringList>("fixtures"); // the first page, then the pages after it
    QTest::addColumn<QStringList>("laterTargets");
    QTest::addColumn<QStringList>("after");

    // The pager's numbers move along: page 1 links to 2 only, page 2 to 3.
    QTest::newRow("numbered links, no page-info")
        << QStringList{"pager-1.htm", "pager-2.htm", "pager-3.htm"}
        << QStringList{"/s/search.htm?search=y&pageNo=2", "/s/search.htm?search=y&pageNo=3"}
        << taobaoLinks({2001, 2002, 2003, 2004});
    // The third page's next link leads back to the second, which is not fetched again.
    QTest::newRow("next-page links only")
        << QStringList{"next-1.htm", "next-2.htm", "next-3.htm"}
        << QStringList{"/s/search.htm?search=y&s=20", "/s/search.htm?search=y&s=40"}
        << taobaoLinks({3001, 3002, 3003});
}

void TestShopCrawl::taobaoPagerForms()
{
    QFETCH(QStringList, fixtures);
    QFETCH(QStringList, laterTargets);
    QFETCH(QStringList, after);

    // The first target carries kTaobaoFirst, and the later ones follow in the order the crawler
    // must fetch them.
    const QStringList pageTargets = QStringList{"/s/search.htm" + kTaobaoFirst} + laterTargets;
    const QByteArray host = m_server->host().toLatin1();
    for (int i = 0; i < fixtures.size(); ++i) {
        // The fixtures hold a {{HOST}} placeholder. It is replaced with the server's host so that
        // their pager links lead back to this server.
        serve(pageTargets[i], fixtureBytes("shop-taobao/" + fixtures[i]).replace("{{HOST}}", host));
    }
    RecordingWindow window;

    collectTaoBaoShopLinks(m_server->url(QStringLiteral("/s")), LinkKind::Shop, window);

    // Equal lists show that each page was fetched once, in order; a page linked again was not
    // fetched again.
    QCOMPARE(targets(), pageTargets);
    QCOMPARE(window.links.entries(), after);
    QCOMPARE(window.controlEvents(), crawlEvents(int(after.size())));
}

void TestShopCrawl::alibabaShopWalksEveryPageOnce_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QStringList>("expectedTargets");
    QTest::addColumn<QStringList>("expectedLinks");

    // 38002 is on pages 1 and 2; 38009 is written with capitals in its host; the offers outside
    // the offer list are not taken.
    const QStringList allPages =
        offerLinks({38001, 38002, 38003, 38004, 38005, 38006, 38007, 38008, 38009});
    // A shop link gets kAlibabaFirst for page 1. Its later pages are offerlist.htm?pageNum=N under
    // the shop path.
    QTest::newRow("shop link") << QStringLiteral("/shop7") << 1
                               << QStringList{"/shop7" + kAlibabaFirst,
                                              "/shop7/page/offerlist.htm?pageNum=2",
                                              "/shop7/page/offerlist.htm?pageNum=3"}
                               << allPages;
    // A category link without a query is fetched as given first. Then "?pageNum=N" is appended to
    // it.
    QTest::newRow("category link without a query")
        << QStringLiteral("/shop7/page/offerlist_7712.htm") << 2
        << QStringList{"/shop7/page/offerlist_7712.htm", "/shop7/page/offerlist_7712.htm?pageNum=2",
                       "/shop7/page/offerlist_7712.htm?pageNum=3"}
        << allPages;
    // The local server records a target with a second "?" but can only answer it with 400, so
    // pages 2 and 3 add nothing here.
    QTest::newRow("category link with a query")
        << QStringLiteral("/shop7/page/offerlist.htm?tradenumFilter=true") << 2
        << QStringList{"/shop7/page/offerlist.htm?tradenumFilter=true",
                       "/shop7/page/offerlist.htm?tradenumFilter=true?pageNum=2",
                       "/shop7/page/offerlist.htm?tradenumFilter=true?pageNum=3"}
        << offerLinks({38001, 38002, 38003, 38004});
}

void TestShopCrawl::alibabaShopWalksEveryPageOnce()
{
    QFETCH(QString, link);
    QFETCH(int, linkType);
    QFETCH(QStringList, expectedTargets);
    QFETCH(QStringList, expectedLinks);

    // Page i is served the fixture offerlist-i, at the i-th expected target.
    for (int page = 1; page <= 3; ++page)
        serveFixture(expectedTargets[page - 1],
                     QStringLiteral("shop-1688/offerlist-%1.gbk.htm").arg(page));
    RecordingWindow window;

    collect1688ShopLinks(m_server->url(link), LinkKind(linkType), window);

    QCOMPARE(targets(), expectedTargets);
    QCOMPARE(window.links.entries(), expectedLinks);
    QCOMPARE(window.controlEvents(), crawlEvents(int(expectedLinks.size())));
}

void TestShopCrawl::alibabaPages_data()
{
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("pagesFetched");

    // The offer list on a 1688 page is the text after wp-offerlist-windows and before pagination.
    const QString list =
        QStringLiteral("wp-offerlist-windows") + a(offerLink(1)) + QStringLiteral("pagination");
    // Without a page-count element the crawl stops after the first page.
    QTest::newRow("no page-count: one page") << list << offerLinks({1}) << 1;
    QTest::newRow("page-count 2") << offerPageCount("2") + list << offerLinks({1, 2}) << 2;
    // A count of only blanks, or a number followed by a blank, is not read as a count, so the
    // crawl stays on one page.
    QTest::newRow("page-count of blanks only: one page")
        << offerPageCount(" \t ") + list << offerLinks({1}) << 1;
    QTest::newRow("page-count with a blank: one page")
        << offerPageCount("2 ") + list << offerLinks({1}) << 1;
    // As on Taobao, a count of 0 discards the first page's offers.
    QTest::newRow("page-count 0: no page searched")
        << offerPageCount("0") + list << QStringList{} << 1;
    QTest::newRow("no wp-offerlist-windows: everything before pagination")
        << a(offerLink(1)) + a(offerLink(3)) + QStringLiteral("pagination") + a(offerLink(4))
        << offerLinks({1, 3}) << 1;
    // Without pagination no offers are taken, even though wp-offerlist-windows is present.
    QTest::newRow("no pagination: nothing")
        << QStringLiteral("wp-offerlist-windows") + a(offerLink(1)) << QStringList{} << 1;
    // A pagination marker before the list start does not close the list, so no offers are found.
    QTest::newRow("pagination only before the list")
        << QStringLiteral("pagination wp-offerlist-windows") + a(offerLink(1)) << QStringList{}
        << 1;
    // Only the detail.1688.com/offer/N.html form counts, so the ".htm" path and the ".net" host
    // are ignored. Offer 3 is listed once.
    QTest::newRow("an offer twice, other hosts and paths ignored")
        << QStringLiteral("wp-offerlist-windows") + a(offerLink(3)) + a(offerLink(3)) +
               a(QStringLiteral("http://detail.1688.com/offer/5.htm")) +
               a(QStringLiteral("http://detail.1688.net/offer/6.html")) +
               QStringLiteral("pagination")
        << offerLinks({3}) << 1;
}

void TestShopCrawl::alibabaPages()
{
    QFETCH(QString, firstPage);
    QFETCH(QStringList, after);
    QFETCH(int, pagesFetched);

    // The category link /c.htm has no query, so its second page is /c.htm?pageNum=2.
    serve(QStringLiteral("/c.htm"), firstPage.toUtf8());
    serve(QStringLiteral("/c.htm?pageNum=2"),
          (QStringLiteral("wp-offerlist-windows") + a(offerLink(2)) + QStringLiteral("pagination"))
              .toUtf8());
    RecordingWindow window;

    collect1688ShopLinks(m_server->url(QStringLiteral("/c.htm")), LinkKind::ShopCategory, window);

    QCOMPARE(window.links.entries(), after);
    QCOMPARE(m_server->requests().size(), pagesFetched);
    QCOMPARE(window.controlEvents(), crawlEvents(int(after.size())));
}

void TestShopCrawl::failedFirstPageAddsNothing_data()
{
    QTest::addColumn<int>("dataSource");
    QTest::addColumn<QString>("firstTarget");
    QTest::addColumn<QString>("page");

    // Each row gives a data source, its first-page target, and a page that would list one item and
    // announce 3 pages.
    QTest::newRow("淘宝") << 0 << "/s/search.htm" + kTaobaoFirst
                          << taobaoPageInfo("3") + QStringLiteral("下一页") + a(taobaoLink(1)) +
                                 QStringLiteral("上一页");
    QTest::newRow("1688") << 1 << "/s" + kAlibabaFirst
                          << offerPageCount("3") + QStringLiteral("wp-offerlist-windows") +
                                 a(offerLink(1)) + QStringLiteral("pagination");
}

void TestShopCrawl::failedFirstPageAddsNothing()
{
    QFETCH(int, dataSource);
    QFETCH(QString, firstTarget);
    QFETCH(QString, page);

    // The connection drops after the first half of the page, which alone would give items and a
    // page count of 3.
    market::Route route;
    // The body is padded with blanks, twice the page's length in characters, ahead of the drop
    // halfway through.
    route.body = (page + QString(page.size() * 2, u' ')).toUtf8();
    route.dropMidBody = true;
    m_server->route(firstTarget, route);
    RecordingWindow window;
    window.links.replaceAll({QStringLiteral("listed before")});

    const QString link = m_server->url(QStringLiteral("/s"));
    if (dataSource == 0)
        collectTaoBaoShopLinks(link, LinkKind::Shop, window);
    else
        collect1688ShopLinks(link, LinkKind::Shop, window);

    // After the first page fails, no later page is requested.
    QCOMPARE(targets(), QStringList{firstTarget});
    // The entry listed before the crawl is kept, and no item from the partial page is added.
    QCOMPARE(window.links.entries(), QStringList{QStringLiteral("listed before")});
    // The crawl still ends with busy, count and idle, and the count of 1 is that earlier entry.
    QCOMPARE(window.controlEvents(), crawlEvents(1));
}

void TestShopCrawl::failedLaterPageIsPassedOver()
{
    // Pages 1 and 3 are served whole; the connection for page 2 drops halfway.
    serveFixture("/shop1/search.htm" + kTaobaoFirst,
                 QStringLiteral("shop-taobao/search-1.gbk.htm"));
    market::Route dropped;
    dropped.body = fixtureBytes(QStringLiteral("shop-taobao/search-2.gbk.htm"));
    dropped.dropMidBody = true;
    m_server->route(QStringLiteral("/shop1/search.htm?search=y&pageNo=2"), dropped);
    serveFixture(QStringLiteral("/shop1/search.htm?search=y&pageNo=3"),
                 QStringLiteral("shop-taobao/search-3.gbk.htm"));
    RecordingWindow window;

    collectTaoBaoShopLinks(m_server->url(QStringLiteral("/shop1")), LinkKind::Shop, window);

    // All three pages are requested, so a failed later page does not end the crawl.
    QCOMPARE(m_server->requests().size(), 3);
    // Only the ids found solely on page 2 (1005–1008) are missing. 1002 still arrives from page 1,
    // so 7 links are listed.
    QCOMPARE(window.links.entries(), taobaoLinks({1001, 1002, 1003, 1004, 1009, 1010, 1011}));
    QCOMPARE(window.controlEvents(), crawlEvents(7));
    // Every page is logged, the failed one with its reason, and counted in the progress.
    const QString shop = m_server->url(QStringLiteral("/shop1/search.htm"));
    const QStringList events = window.events();
    QCOMPARE(
        events.filter(QRegularExpression("^(log|run) ")),
        QStringList({"run 0 / 3", "log 店铺页面：" + shop + kTaobaoFirst + "，宝贝 4，新添加 4",
                     "run 1 / 3", "log 失败：" + shop + "?search=y&pageNo=2（连接中断）",
                     "run 2 / 3", "log 店铺页面：" + shop + "?search=y&pageNo=3，宝贝 3，新添加 3",
                     "run 3 / 3", "run 0 / 0"}));
}

void TestShopCrawl::hostThatIsNoValidPatternFindsNoItems()
{
    // The configured item host is used as a regular expression. The unbalanced "(" makes it
    // invalid, and then no item is found, while the crawl still reports its end.
    Config config = appConfig();
    config.taobaoItemHost = QStringLiteral("item.taobao.com(");
    setAppConfig(config);
    // The route has no query, so it answers the first page whatever query the crawler adds.
    serve(QStringLiteral("/s/search.htm"), (taobaoPageInfo("2") + QStringLiteral("下一页") +
                                            a(taobaoLink(1)) + QStringLiteral("上一页"))
                                               .toUtf8());
    RecordingWindow window;

    collectTaoBaoShopLinks(m_server->url(QStringLiteral("/s")), LinkKind::Shop, window);

    QVERIFY(window.links.entries().isEmpty());
    QCOMPARE(window.controlEvents(), crawlEvents(0));
}

void TestShopCrawl::localShopIsNotRead_data()
{
    QTest::addColumn<int>("dataSource");
    QTest::addColumn<QString>("firstPage"); // below the shop folder
    QTest::addColumn<QString>("page");

    QTest::newRow("淘宝") << 0 << "search.htm"
                          << QStringLiteral("下一页") + a(taobaoLink(1)) + QStringLiteral("上一页");
    QTest::newRow("1688") << 1 << "page/offerlist.htm"
                          << QStringLiteral("wp-offerlist-windows") + a(offerLink(1)) +
                                 QStringLiteral("pagination");
}

void TestShopCrawl::localShopIsNotRead()
{
    QFETCH(int, dataSource);
    QFETCH(QString, firstPage);
    QFETCH(QString, page);
    // A shop folder on this machine whose result page would list an item if it were read (the
    // query of a file:// address is not part of the file name).
    QTemporaryDir shop;
    // The page folder is created for the 1688 row, whose first page lies below it.
    QVERIFY(shop.isValid());
    QVERIFY(QDir(shop.path()).mkpath(QStringLiteral("page")));
    QFile file(shop.filePath(firstPage));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    file.close();
    RecordingWindow window;

    const QString link = platform::localFileUrl(shop.path());
    if (dataSource == 0)
        collectTaoBaoShopLinks(link, LinkKind::Shop, window);
    else
        collect1688ShopLinks(link, LinkKind::Shop, window);

    QVERIFY(window.links.entries().isEmpty());
    QCOMPARE(window.controlEvents(), crawlEvents(0));
}

void TestShopCrawl::addStartsTheCrawlerOfTheDataSource_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("dataSource");
    QTest::addColumn<QString>("firstTarget");

    // The first target shows the data source picks the crawler. The link kind picks search.htm or
    // category.htm for Taobao, while a 1688 category link is fetched as given.
    QTest::newRow("淘宝 shop") << 1 << 0 << "/s/search.htm" + kTaobaoFirst;
    QTest::newRow("淘宝 category") << 2 << 0 << "/s/category.htm" + kTaobaoFirst;
    QTest::newRow("1688 shop") << 1 << 1 << "/s" + kAlibabaFirst;
    QTest::newRow("1688 category") << 2 << 1 << QStringLiteral("/s");
}

void TestShopCrawl::addStartsTheCrawlerOfTheDataSource()
{
    QFETCH(int, linkType);
    QFETCH(int, dataSource);
    QFETCH(QString, firstTarget);

    LinkList links;
    RecordingWindow window;
    LinkEntry entry(links, window);
    const QString link = m_server->url(QStringLiteral("/s"));

    // The memo is trimmed to the link. add() returns once the crawl is started, with nothing
    // appended or already listed yet.
    const LinkEntry::AddResult result =
        entry.add(QStringLiteral("  ") + link + QStringLiteral("\n"), LinkKind(linkType),
                  DataSource(dataSource));

    QCOMPARE(result.linkText, link);
    QVERIFY(result.crawlStarted);
    QVERIFY(result.appended.isEmpty() && result.alreadyAdded.isEmpty());
    // The crawl runs on a worker; the test waits for its "idle" event, then for the workers to end
    // within 5 s.
    QTRY_VERIFY(window.events().contains(QStringLiteral("idle")));
    QVERIFY(entry.stopWorkers(5000));
    // The crawl made one request; no page is routed, so nothing is found and the count is 0.
    QCOMPARE(targets(), QStringList{firstTarget});
    QCOMPARE(window.controlEvents(), crawlEvents(0));
    QCOMPARE(links.count(), 0); // the crawl reaches the list only through the window
}

// A window whose list records every append it let through, so that each entry can be accounted
// for: appended n times, removed by the user m times, listed at the end n - m times (0 or 1).
class AccountingWindow : public RecordingWindow
{
public:
    // Only appends the base list let through are counted. The crawl thread calls this while the
    // test thread reads the counts, so the map is locked.
    bool appendLinkIfNew(const QString &link) override
    {
        const bool appended = RecordingWindow::appendLinkIfNew(link);
        QMutexLocker lock(&m_mutex);
        if (appended)
            ++m_appended[link];
        return appended;
    }
    QHash<QString, int> appended() const
    {
        QMutexLocker lock(&m_mutex);
        return m_appended;
    }

private:
    // Mutable, so that the const appended() can lock it.
    mutable QMutex m_mutex;
    QHash<QString, int> m_appended;
};

void TestShopCrawl::removeAndClearDuringACrawlLoseNothing()
{
    // Eight pages of 40 items; each page repeats half of the page before, so that links the
    // user removed come back.
    constexpr int pages = 8;
    for (int page = 1; page <= pages; ++page) {
        QString body = page == 1 ? taobaoPageInfo(QString::number(pages)) : QString();
        body += QStringLiteral("下一页");
        // Page p holds ids 20p to 20p + 39, so page p + 1 repeats the upper 20 ids of page p. With
        // 8 pages the ids run from 20 to 179.
        for (int id = page * 20; id < page * 20 + 40; ++id)
            body += a(taobaoLink(id));
        body += QStringLiteral("上一页");
        const QString target = page == 1
                                   ? "/s/search.htm" + kTaobaoFirst
                                   : QStringLiteral("/s/search.htm?search=y&pageNo=%1").arg(page);
        serve(target, body.toUtf8());
    }
    // As in the window: the user's commands and the crawl's appends meet in one list.
    AccountingWindow window;
    LinkEntry entry(window.links, window);
    QHash<QString, int> removed;
    // Counts how often each link left the list through the user's commands.
    const auto noteRemoved = [&removed](const QStringList &texts) {
        for (const QString &text : texts)
            ++removed[text];
    };

    QVERIFY(entry.add(m_server->url(QStringLiteral("/s")), LinkKind::Shop, DataSource::TaoBao)
                .crawlStarted);
    auto *random = QRandomGenerator::global();
    QElapsedTimer clock;
    clock.start();
    int operations = 0;
    while (!window.events().contains(QStringLiteral("idle")) && clock.elapsed() < 30000) {
        // About one loop in 25 clears the whole list. The others remove a random row when the list
        // is not empty.
        if (random->bounded(25) == 0) {
            noteRemoved(entry.clear());
        } else if (const int count = window.links.count(); count > 0) {
            // remove() may give no text when the row vanished between reading the count and
            // removing.
            if (const auto text = entry.remove(int(random->bounded(count))))
                noteRemoved({*text});
        }
        ++operations;
        // The wait lets the crawl run between commands; the loop ends at "idle" or after 30 s.
        QTest::qWait(1);
    }
    QVERIFY(entry.stopWorkers(5000));
    // More than 10 commands must have run during the crawl for the interleaving to count.
    QVERIFY(operations > 10);

    const QStringList final = window.links.entries();
    // The final list holds no link twice.
    QCOMPARE(QSet<QString>(final.cbegin(), final.cend()).size(), final.size());
    const QHash<QString, int> appended = window.appended();
    // 160 = 8 × 20 + 20 distinct ids, from 20 to 179.
    QCOMPARE(appended.size(), pages * 20 + 20); // every id was appended at least once
    for (auto it = appended.cbegin(); it != appended.cend(); ++it) {
        const int listed = final.contains(it.key()) ? 1 : 0;
        // For each link, the appends less the user's removals must equal 1 if it is listed at the
        // end and 0 if not.
        QVERIFY2(it.value() - removed.value(it.key()) == listed, qPrintable(it.key()));
    }
}

void TestShopCrawl::stopWorkersEndsACrawlWaitingForAPage()
{
    // The first page would come only after a minute.
    market::Route slow;
    // The route has no query, so it matches the first page request. Its page count of 2 would lead
    // to a second page if the first arrived.
    slow.body = (taobaoPageInfo("2") + QStringLiteral("下一页") + a(taobaoLink(1)) +
                 QStringLiteral("上一页"))
                    .toUtf8();
    slow.delayMs = 60000;
    m_server->route(QStringLiteral("/s/search.htm"), slow);
    LinkList links;
    RecordingWindow window;
    LinkEntry entry(links, window);

    entry.add(m_server->url(QStringLiteral("/s")), LinkKind::Shop, DataSource::TaoBao);
    // The test waits until the first request has arrived, so the stop comes while that fetch is
    // still waiting.
    QTRY_COMPARE(m_server->requests().size(), 1);
    // The fetch gives up when the crawl is asked to stop, and no further page is fetched.
    QVERIFY(entry.stopWorkers(30000));
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(window.links.entries().isEmpty());
    // The crawl had reported "busy" before it was stopped.
    QCOMPARE(window.events().value(0), QStringLiteral("busy"));
}

// A window whose link appends take a while, as the real window's do while its thread is busy.
class SlowWindow : public RecordingWindow
{
public:
    // inCall is true for the 300 ms the append takes. It is atomic because the test thread reads
    // it while the crawl thread sets it.
    bool appendLinkIfNew(const QString &link) override
    {
        inCall = true;
        QThread::msleep(300);
        const bool appended = RecordingWindow::appendLinkIfNew(link);
        inCall = false;
        return appended;
    }
    std::atomic<bool> inCall = false;
};

void TestShopCrawl::stopWorkersWaitsForAWindowCallInProgress()
{
    serve(QStringLiteral("/s/search.htm") + kTaobaoFirst,
          (taobaoPageInfo("2") + QStringLiteral("下一页") + a(taobaoLink(1)) + a(taobaoLink(2)) +
           QStringLiteral("上一页"))
              .toUtf8());
    SlowWindow window;
    LinkEntry entry(window.links, window);

    entry.add(m_server->url(QStringLiteral("/s")), LinkKind::Shop, DataSource::TaoBao);
    // The test waits until the crawl thread is inside an append, then stops the workers with a
    // timeout of 0.
    QTRY_VERIFY(window.inCall);
    entry.stopWorkers(0);
    // The window may be destroyed from here on: no call is in it, and none reaches it later.
    QVERIFY(!window.inCall);
    const QStringList seen = window.events();
    QVERIFY(entry.stopWorkers(10000));
    // No window event arrived after the stop.
    QCOMPARE(window.events(), seen);
    // The append in progress completed, item 2 was never appended and page 2 was never fetched.
    QCOMPARE(window.links.entries(), taobaoLinks({1}));
    QCOMPARE(m_server->requests().size(), 1);
}

// A window whose link list cannot take another entry.
class FullWindow : public RecordingWindow
{
public:
    // Every append throws, as a list that cannot grow would.
    bool appendLinkIfNew(const QString &) override { throw std::runtime_error("list full"); }
};

void TestShopCrawl::errorEndsTheCrawlReported()
{
    serve(QStringLiteral("/s/search.htm") + kTaobaoFirst,
          (taobaoPageInfo("2") + QStringLiteral("下一页") + a(taobaoLink(1)) +
           QStringLiteral("上一页"))
              .toUtf8());
    FullWindow window;
    LinkEntry entry(window.links, window);

    entry.add(m_server->url(QStringLiteral("/s")), LinkKind::Shop, DataSource::TaoBao);
    QTRY_VERIFY(window.events().contains(QStringLiteral("idle")));
    QVERIFY(entry.stopWorkers(5000));
    // The exception's message is logged between busy and the count. The count is 0 because nothing
    // was appended, and the crawl still reports idle.
    QCOMPARE(window.controlEvents(), QStringList({"busy", "log 采集意外中止（list full）",
                                                  "count 发现了[0]个宝贝！", "idle"}));
    // The crawl ended on the first page, so page 2 was never requested.
    QCOMPARE(m_server->requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestShopCrawl)
#include "test_shopcrawl.moc"
