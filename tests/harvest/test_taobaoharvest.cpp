// SPDX-License-Identifier: MIT
// The Taobao whole-run harvester end to end: item pages, postage replies and description
// scripts from the local marketplace, rows in a real item table.
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "harvest/TaoBaoPageValues.h"
#include "tests/harvest/HarvestTestCase.h"
#include "util/CodePage936.h"
#include "util/Platform.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A small item page in the old layout around the given title and price, in code page 936.
QByteArray itemPage(const QString &title, const QString &price = QStringLiteral("9.90"),
                    const QString &script = QString())
{
    // Writes the price inside the em element with class tb-rmb-num. When a script path is given,
    // it is prefixed by the {{MARKET}} placeholder so that the page names the description address
    // on the local marketplace.
    QString page = QStringLiteral("<html><head><title>") + title +
                   QStringLiteral("</title></head><body><em class=\"tb-rmb-num\">") + price +
                   QStringLiteral("</em>");
    // An empty script adds no script element, so the page names no description address.
    if (!script.isEmpty())
        page += QStringLiteral("<script>g_config.dynamicScript(\"{{MARKET}}") + script +
                QStringLiteral("\");</script>");
    // The whole page is encoded in code page 936, as the pages served to the harvester are.
    return toCodePage936(page + QStringLiteral("</body></html>"));
}

} // namespace

// Each test serves pages and replies on m_market's local server, runs harvest over a list of
// links, then reads the rows in m_table and the steps recorded by m_window->events().
class TestTaoBaoHarvest : public HarvestTestCase
{
    Q_OBJECT

public:
    TestTaoBaoHarvest() : HarvestTestCase(DataSource::TaoBao) {}

private slots:
    void fullPageFillsTheRow();
    void itemIdReachesThePostageAddress_data();
    void itemIdReachesThePostageAddress();
    void postageText_data();
    void postageText();
    void description_data();
    void description();
    void laterPageForms_data();
    void laterPageForms();
    void detailDataAddress_data();
    void detailDataAddress();
    void titleAndPrice_data();
    void titleAndPrice();
    void failedLinkIsLoggedAndSkipped_data();
    void failedLinkIsLoggedAndSkipped();
    void localFileAddressesAreRefused_data();
    void localFileAddressesAreRefused();
    void hostileAnswersEndWithinTheirLimits_data();
    void hostileAnswersEndWithinTheirLimits();

private:
    // Builds a link to /item.htm on the local server with the given query.
    QString item(const QString &query) const { return m_market.server.url("/item.htm?" + query); }
};

void TestTaoBaoHarvest::fullPageFillsTheRow()
{
    m_market.serveFixture("/item.htm?id=3721", "taobao/item_3721.gbk.htm");
    m_market.serveFixture("/json/postageFee.htm", "taobao/postage_full.js");
    m_market.serveFixture("/desc/3721.js", "taobao/desc_3721.js");
    // The watermark set on the window is copied into the last fixed column of each row.
    m_window->watermark = QStringLiteral("小店水印");
    const QString link = item("id=3721");
    QVERIFY(harvest({link}));

    QCOMPARE(m_table->rowCount(), 2);
    const QStringList row = m_table->snapshot().at(1);
    QCOMPARE(row.mid(0, 12),
             QStringList({"1", " ", "新款碎花连衣裙 夏季 雪纺", "女装/女士精品,\"夏季 新款\"",
                          "128.00", "浙江杭州-上海;快递:10.00元 EMS:20.00;3天内送达",
                          "<p>新款碎花连衣裙，<img src=\"http://img.example/1.jpg\"></p>",
                          fromCodePage936(fixtureBytes("taobao/item_3721.gbk.htm"))
                              .replace("{{MARKET}}", m_market.server.url(QString())),
                          "面料:雪纺,图案:碎花,均码", link, QString(), "小店水印"}));
    // Values lose their blanks; an entry without a colon has no name, so no column.
    QCOMPARE(m_table->snapshot().at(0).mid(12), QStringList({"面料", "图案"}));
    // The values lose their blanks and go under the two named columns. The entry without a colon
    // stays only in the ColProperties text.
    QCOMPARE(row.mid(12), QStringList({"雪纺", "碎花"}));
    // Progress runs from 0 / 1 to 1 / 1 and then resets to 0 / 0. The summary comes before the
    // caption is restored and the window goes idle.
    QCOMPARE(m_window->events(),
             QStringList({"busy", "caption Button6 搜索中..", "run 0 / 1", "log 成功：" + link,
                          "run 1 / 1", "run 0 / 0", "summary 完成：成功 1，失败 0",
                          "caption Button6 开始搜索", "idle"}));
}

// The postage query takes the item's id as itemId and always ends with the same four flags.
void TestTaoBaoHarvest::itemIdReachesThePostageAddress_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("postageQuery");
    const QString tail = QStringLiteral("&al=false&ap=false&ss=false&free=true");
    QTest::newRow("id after another parameter") << "spm=a1z10&id=1001"
                                                << "itemId=1001" + tail;
    QTest::newRow("id alone") << "id=1002"
                              << "itemId=1002" + tail;
    // Whatever follows id in the item query is carried over, while a parameter before it, as spm
    // in the first row, is dropped.
    QTest::newRow("id first, then more") << "id=1003&ns=1"
                                         << "itemId=1003&ns=1" + tail;
}

void TestTaoBaoHarvest::itemIdReachesThePostageAddress()
{
    QFETCH(QString, query);
    QFETCH(QString, postageQuery);
    m_market.serveGbk("/item.htm", itemPage("商品"));
    QVERIFY(harvest({item(query)}));
    QCOMPARE(m_market.postageQueries(), QStringList({postageQuery}));
}

// The delivery cell joins the reply's parts with semicolons, and a missing key leaves its part
// empty. A failed fetch, or a reply that is not an object, still gives "-;;".
void TestTaoBaoHarvest::postageText_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("reply"); // used when there is no fixture
    QTest::addColumn<bool>("broken");
    QTest::addColumn<QString>("delivery");
    QTest::newRow("all four keys") << "taobao/postage_full.js" << QByteArray() << false
                                   << "浙江杭州-上海;快递:10.00元 EMS:20.00;3天内送达";
    QTest::newRow("no estimation")
        << "taobao/postage_no_estimation.js" << QByteArray() << false << "广东广州-北京;平邮:5.00;";
    QTest::newRow("failed fetch") << QString() << QByteArray() << true << "-;;";
    QTest::newRow("not an object")
        << QString() << QByteArray("$callback([1,2]);") << false << "-;;";
    // Keys without quotes are read too, and numbers become their text: location 1 and carriage
    // 2.50 give "1-;2.50;".
    QTest::newRow("numbers as texts")
        << QString() << QByteArray("{\"location\":1,carriage:2.50}") << false << "1-;2.50;";
}

void TestTaoBaoHarvest::postageText()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, reply);
    QFETCH(bool, broken);
    QFETCH(QString, delivery);
    m_market.serveGbk("/item.htm", itemPage("商品"));
    if (broken)
        m_market.serveBroken("/json/postageFee.htm");
    else
        m_market.serveGbk("/json/postageFee.htm",
                          fixture.isEmpty() ? reply : fixtureBytes(fixture));
    QVERIFY(harvest({item("id=1")}));
    QCOMPARE(m_table->cell(ItemTable::ColDelivery, 1), delivery);
}

// The reply loses its first 10 and last 3 characters, the length of "var desc='" and "';\n".
// Thirteen characters leave nothing, and "0123456789Xabc" leaves X.
void TestTaoBaoHarvest::description_data()
{
    QTest::addColumn<QString>("script"); // the address the page names, empty for none
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<QString>("description");
    QTest::newRow("13 characters") << "/d.js"
                                   << "0123456789abc" << false << "";
    QTest::newRow("14 characters") << "/d.js"
                                   << "0123456789Xabc" << false << "X";
    QTest::newRow("chinese") << "/d.js"
                             << "var desc='<p>好</p>';\n"
                             << false << "<p>好</p>";
    // Neither a failed fetch nor a page without an address stops the row; its description is just
    // empty.
    QTest::newRow("failed fetch") << "/d.js" << QString() << true << "";
    QTest::newRow("no address") << "" << QString() << false << "";
    // A backslash before a line end continues the script's string; an escaped backslash does
    // not.
    QTest::newRow("continued lines") << "/d.js"
                                     << "var desc='<p>一\\\r\n二\\\n三</p>';\n"
                                     << false << "<p>一二三</p>";
    // The backslash before the line end is escaped, so nothing is joined and the text is kept as
    // it came.
    QTest::newRow("escaped backslash at a line end") << "/d.js"
                                                     << "var desc='<p>一\\\\\n二</p>';\n"
                                                     << false << "<p>一\\\\\n二</p>";
}

void TestTaoBaoHarvest::description()
{
    QFETCH(QString, script);
    QFETCH(QString, reply);
    QFETCH(bool, broken);
    QFETCH(QString, description);
    m_market.serveGbk("/item.htm", itemPage("商品", "1.00", script));
    if (broken)
        m_market.serveBroken("/d.js");
    else
        m_market.serveGbk("/d.js", toCodePage936(reply));
    QVERIFY(harvest({item("id=1")}));
    QCOMPARE(m_table->rowCount(), 2);
    QCOMPARE(m_table->cell(ItemTable::ColDescription, 1), description);
}

void TestTaoBaoHarvest::laterPageForms_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("properties"); // column 8
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    // Both pages choose the description address by protocol; the reply continues its lines.
    // After its own list the first page has lists of opening hours and prices.
    QTest::newRow("protocol choice in dynamicScript, &nbsp; after the colon")
        << "taobao/item_protocol_choice.gbk.htm"
        << "母婴用品"
        << "材质:316不锈钢,品牌:A&B,容量:500ml" << QStringList{"材质", "品牌", "容量"}
        << QStringList{"316不锈钢", "A&B", "500ml"};
    // When a page gives only its category id, that id fills ColCategory.
    QTest::newRow("descUrl choice, category id only, no-break spaces and wide colons")
        << "taobao/item_descurl_choice.utf8.htm"
        << "50008090"
        << "颜色分类:蓝色,存储容量:32GB" << QStringList{"颜色分类", "存储容量"}
        << QStringList{"蓝色", "32GB"};
}

void TestTaoBaoHarvest::laterPageForms()
{
    QFETCH(QString, fixture);
    QFETCH(QString, category);
    QFETCH(QString, properties);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    m_market.serveFixture("/item.htm", fixture);
    // Only secure.js is served with the expected description. plain.js answers with a short script
    // that would leave a different cell if it were fetched by mistake.
    m_market.serveFixture("/desc/secure.js", "taobao/desc_continued.js");
    m_market.serveGbk("/desc/plain.js", "var desc='http';\n");
    QVERIFY(harvest({item("id=1")}));

    // The address meant for https is fetched, with the scheme of the endpoint prefix.
    QCOMPARE(m_market.server.requestCount("/desc/secure.js"), 1);
    QCOMPARE(m_market.server.requestCount("/desc/plain.js"), 0);
    const QStringList row = m_table->snapshot().at(1);
    // The continued lines of the reply are joined before the description is stored.
    QCOMPARE(row.at(ItemTable::ColDescription), QStringLiteral("<p>第一段第二段</p><p>第三段</p>"));
    QCOMPARE(row.at(ItemTable::ColCategory), category);
    QCOMPARE(row.at(ItemTable::ColProperties), properties);
    QCOMPARE(m_table->snapshot().at(0).mid(12), names);
    QCOMPARE(row.mid(12), values);
}

void TestTaoBaoHarvest::detailDataAddress_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("address");
    // A JSON key is read as given, with its scheme.
    QTest::newRow("JSON") << R"({"wholeSibUrl":"http://sib.example/a?id=1","x":1})"
                          << "https://"
                          << "http://sib.example/a?id=1";
    // A script object key is read too, and a scheme-relative address gets head's scheme.
    QTest::newRow("script object, no scheme")
        << "var g = {\n  wholeSibUrl : '//sib.example/a?id=2',\n};"
        << "https://"
        << "https://sib.example/a?id=2";
    // The JSON form wins even when a script form comes before it in the page.
    QTest::newRow("JSON first")
        << R"(wholeSibUrl: '//old.example/', "wholeSibUrl":"//new.example/")"
        << "http://"
        << "http://new.example/";
    // A page without the key gives an empty address.
    QTest::newRow("none") << "<html></html>"
                          << "http://"
                          << "";
}

void TestTaoBaoHarvest::detailDataAddress()
{
    QFETCH(QString, page);
    QFETCH(QString, head);
    QFETCH(QString, address);
    QCOMPARE(taobao::detailDataAddress(page, head), address);
}

void TestTaoBaoHarvest::titleAndPrice_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withPrice");
    QTest::addColumn<QString>("column2");
    // The title is cut at the marketplace suffix and trimmed.
    QTest::newRow("name, hyphen, marketplace") << "真丝围巾-淘宝网" << false << "真丝围巾";
    // The cut falls at the first of the suffix's characters even inside the name: here at the
    // first 宝, and in the next row at 网, leaving nothing.
    QTest::newRow("cut at 宝 inside the name") << "婴儿宝宝围兜-淘宝网" << false << "婴儿";
    QTest::newRow("cut at 网 inside the name") << "网眼 T恤-淘宝网" << false << "";
    QTest::newRow("trimmed before 淘") << " 手机壳 淘宝网" << false << "手机壳";
    QTest::newRow("with price") << "真丝围巾-淘宝网" << true << "真丝围巾_39.00";
    // With the price option on, the trimmed price follows an underscore even when nothing of the
    // title is left.
    QTest::newRow("with price, no title") << "宝贝" << true << "_39.00";
}

void TestTaoBaoHarvest::titleAndPrice()
{
    QFETCH(QString, title);
    QFETCH(bool, withPrice);
    QFETCH(QString, column2);
    // The price is served with blanks around it, and ColPrice must hold it trimmed.
    m_market.serveGbk("/item.htm", itemPage(title, " 39.00 "));
    m_window->optionTitleWithPrice = withPrice;
    QVERIFY(harvest({item("id=1")}));
    QCOMPARE(m_table->cell(ItemTable::ColTitle, 1), column2);
    QCOMPARE(m_table->cell(ItemTable::ColPrice, 1), QStringLiteral("39.00"));
}

void TestTaoBaoHarvest::failedLinkIsLoggedAndSkipped_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("failingIndex");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty page, second of three") << "empty" << 1 << "页面为空";
    QTest::newRow("broken answer, second of three") << "broken" << 1 << "连接中断";
    QTest::newRow("not found, first of three") << "404" << 0 << "HTTP 404";
    QTest::newRow("page without an item, last of three") << "no item" << 2 << "页面上没有找到商品";
    // Port 1 on the loopback address is expected to refuse the connection.
    QTest::newRow("refused connection, second of three") << "refused" << 1 << "连接被拒绝";
}

void TestTaoBaoHarvest::failedLinkIsLoggedAndSkipped()
{
    QFETCH(QString, failing);
    QFETCH(int, failingIndex);
    QFETCH(QString, reason);
    QStringList links;
    for (int n = 0; n < 3; ++n) {
        const QString query = QStringLiteral("id=%1").arg(n);
        QString link = item(query);
        if (n != failingIndex) {
            m_market.serveGbk("/item.htm?" + query, itemPage(QStringLiteral("商品%1").arg(n)));
        } else if (failing == "empty") {
            m_market.serveGbk("/item.htm?" + query, QByteArray());
        } else if (failing == "broken") {
            m_market.serveBroken("/item.htm?" + query);
        } else if (failing == "404") {
            market::Route route;
            route.status = 404;
            route.body = itemPage(QStringLiteral("找不到"));
            m_market.server.route("/item.htm?" + query, route);
        } else if (failing == "no item") {
            m_market.serveGbk("/item.htm?" + query, "<html><body>店铺首页</body></html>");
        } else {
            // Only the refused case changes the link itself. The others keep the local server's
            // address and change what it answers.
            link = QStringLiteral("http://127.0.0.1:1/item.htm?") + query;
        }
        links.append(link);
    }
    // harvest still reports that the run ended, even though one link failed.
    QVERIFY(harvest(links));

    // The other two links give their rows, in order.
    QCOMPARE(m_table->rowCount(), 3);
    // Removing the failed link leaves the two successes in the order they must appear in rows 1
    // and 2.
    links.removeAt(failingIndex);
    QCOMPARE(m_table->cell(ItemTable::ColLink, 1), links.at(0));
    QCOMPARE(m_table->cell(ItemTable::ColLink, 2), links.at(1));
    const QStringList events = m_window->events();
    // Exactly one failure line is logged, holding the link and the reason in fullwidth
    // parentheses.
    QCOMPARE(events.filter(QStringLiteral("log 失败：")),
             QStringList{QStringLiteral("log 失败：%1（%2）")
                             .arg(failing == "refused"
                                      ? QStringLiteral("http://127.0.0.1:1/item.htm?id=1")
                                      : item(QStringLiteral("id=%1").arg(failingIndex)),
                                  reason)});
    QCOMPARE(events.filter(QStringLiteral("log 成功：")).size(), 2);
    // Progress counts the failed link too, so it reaches 3 / 3.
    QVERIFY(events.contains(QStringLiteral("run 3 / 3")));
    QCOMPARE(events.mid(events.size() - 3),
             QStringList({"summary 完成：成功 2，失败 1", "caption Button6 开始搜索", "idle"}));
}

void TestTaoBaoHarvest::localFileAddressesAreRefused_data()
{
    QTest::addColumn<QString>("position"); // where the file:// address stands
    QTest::newRow("description script named by the page") << "script";
    QTest::newRow("item link") << "link";
}

void TestTaoBaoHarvest::localFileAddressesAreRefused()
{
    QFETCH(QString, position);
    // Files of this machine that would fill a row if they were read.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString secret = folder.filePath(QStringLiteral("secret.js"));
    const QString localPage = folder.filePath(QStringLiteral("item.htm"));
    QVERIFY(writeTestFile(secret, "var desc='root:x:0:0:root:/root';\n"));
    QVERIFY(writeTestFile(localPage, itemPage(QStringLiteral("本机文件"))));

    // The page served on the local server names this local file URL as its description script.
    const QString scriptAddress = platform::localFileUrl(secret);
    m_market.serveGbk("/item.htm?id=local",
                      toCodePage936(QStringLiteral("<title>商品</title><script>"
                                                   "g_config.dynamicScript(\"") +
                                    scriptAddress + QStringLiteral("\");</script>")));
    // In the link case the harvest starts from a file URL, with the query the page expects.
    const QString link = position == u"link"
                             ? platform::localFileUrl(localPage) + QStringLiteral("?id=local")
                             : item("id=local");
    QVERIFY(harvest({link}));

    // A file URL as the link gives no row at all.
    if (position == u"link") {
        QCOMPARE(m_table->rowCount(), 1);
    } else {
        // A file URL as the script leaves the row, but its description stays empty.
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(m_table->cell(ItemTable::ColTitle, 1), QStringLiteral("商品"));
        QCOMPARE(m_table->cell(ItemTable::ColDescription, 1), QString());
    }
}

void TestTaoBaoHarvest::hostileAnswersEndWithinTheirLimits_data()
{
    QTest::addColumn<QString>("hostile"); // the path that answers badly
    QTest::addColumn<bool>("endless");    // endless, or trickled a byte at a time
    QTest::addColumn<int>("rows");
    // A page that cannot be fetched gives no row; a reply that cannot be fetched leaves its
    // cell empty. Either way the walk goes on.
    QTest::newRow("endless item page") << "/item.htm?id=2" << true << 2;
    QTest::newRow("trickled item page") << "/item.htm?id=2" << false << 2;
    QTest::newRow("endless description") << "/d2.js" << true << 3;
    QTest::newRow("trickled description") << "/d2.js" << false << 3;
    // The postage address is matched with its whole query, as the harvester builds it for item 2.
    QTest::newRow("endless postage reply")
        << "/json/postageFee.htm?itemId=2&al=false&ap=false&ss=false&free=true" << true << 3;
}

void TestTaoBaoHarvest::hostileAnswersEndWithinTheirLimits()
{
    QFETCH(QString, hostile);
    QFETCH(bool, endless);
    QFETCH(int, rows);
    const Config before = appConfig();
    Config limited = before;
    // Caps a page at 1 << 20 bytes, 1048576, and sets each of the four timeouts to 300, so a bad
    // answer ends quickly.
    limited.bodyLimits.pageBytes = 1 << 20;
    limited.timeouts = {300, 300, 300, 300};
    setAppConfig(limited);
    QStringList links;
    for (int n = 1; n <= 3; ++n) {
        m_market.serveGbk(
            QStringLiteral("/item.htm?id=%1").arg(n),
            itemPage(QStringLiteral("商品%1").arg(n), "1.00", QStringLiteral("/d%1.js").arg(n)));
        m_market.serveGbk(QStringLiteral("/d%1.js").arg(n),
                          toCodePage936(QStringLiteral("var desc='<p>描述</p>';\n")));
        links.append(item(QStringLiteral("id=%1").arg(n)));
    }
    market::Route route;
    // With a 10 ms trickle, 100000 bytes would take 1000 seconds, so only the limits can end the
    // answer. An endless body instead runs into the byte cap.
    route.body = QByteArray(100000, 'x');
    route.endless = endless;
    route.trickleMs = endless ? 0 : 10;
    m_market.server.route(hostile, route);

    // The saved config is restored before any check, because a failing QVERIFY returns at once and
    // would leave the limits in place for later tests.
    const bool ended = harvest(links);
    setAppConfig(before);
    QVERIFY(ended);
    QCOMPARE(m_table->rowCount(), rows + 1);
    // The rows harvested before and after the bad answer are whole.
    QCOMPARE(m_table->cell(ItemTable::ColTitle, 1), QStringLiteral("商品1"));
    // rows is 2 when item 2 gave no row and 3 otherwise, so the last row always belongs to item 3,
    // with its description whole.
    QCOMPARE(m_table->cell(ItemTable::ColTitle, rows), QStringLiteral("商品3"));
    QCOMPARE(m_table->cell(ItemTable::ColDescription, rows), QStringLiteral("<p>描述</p>"));
    if (rows == 3)
        QCOMPARE(m_table->cell(ItemTable::ColTitle, 2), QStringLiteral("商品2"));
    const QStringList events = m_window->events();
    // Whatever failed, the run ends by restoring the caption and going idle.
    QCOMPARE(events.mid(events.size() - 2), QStringList({"caption Button6 开始搜索", "idle"}));
}

QTEST_GUILESS_MAIN(TestTaoBaoHarvest)
#include "test_taobaoharvest.moc"
