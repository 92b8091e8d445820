// SPDX-License-Identifier: MIT
// The 1688 whole-run harvester end to end against the local marketplace.
#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "tests/harvest/HarvestTestCase.h"
#include "util/CodePage936.h"
#include "util/Platform.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// An offer page whose detail table yields exactly the given raw texts.
QByteArray offerPage(const QStringList &raw)
{
    // The page has the title heading, one td.v cell per raw text and an empty description div. It
    // is encoded in code page 936 because serveGbk labels it GBK.
    QString page = QStringLiteral("<html><body><h1 class=\"d-title\">T恤</h1><table><tbody>");
    for (const QString &text : raw)
        page += QStringLiteral("<td class=\"v\">") + text + QStringLiteral("</td>");
    page += QStringLiteral("</tbody></table>"
                           "<div class=\"widget-custom offerdetail_common_serviceDesc\"></div>"
                           "</body></html>");
    return toCodePage936(page);
}

} // namespace

class TestAlibabaHarvest : public HarvestTestCase
{
    Q_OBJECT

public:
    TestAlibabaHarvest() : HarvestTestCase(DataSource::Alibaba) {}

private slots:
    void fullOfferFillsTheRow();
    void rawListPairing_data();
    void rawListPairing();
    void secondOfThreeFails();
    void localFileAddressesAreRefused_data();
    void localFileAddressesAreRefused();

private:
    // This builds the link of an offer on the local marketplace, such as /offer/5566.html.
    QString offer(const QString &id) const { return m_market.server.url("/offer/" + id + ".html"); }
};

void TestAlibabaHarvest::fullOfferFillsTheRow()
{
    m_market.serveFixture("/offer/5566.html", "1688/offer_5566.gbk.htm");
    m_market.serveFixture("/offer-desc/5566.js", "1688/desc_5566.js");
    m_window->watermark = QStringLiteral("批发水印");
    m_window->optionTitleWithPrice = true; // not applied to offers
    const QString link = offer("5566");
    QVERIFY(harvest({link}));

    // Row 0 is the header and row 1 is the single offer.
    QCOMPARE(m_table->rowCount(), 2);
    const QStringList row = m_table->snapshot().at(1);
    QCOMPARE(row.mid(0, 7),
             QStringList({"1", " ", "纯棉圆领短袖T恤", "纯棉T恤,男装,夏季短袖", "35.50",
                          "浙江 义乌", "<div>纯棉好物，<b>不起球</b></div>"}));
    // The page column holds the served page decoded back from code page 936, with {{MARKET}}
    // replaced exactly as serve() did.
    QCOMPARE(row.at(ItemTable::ColHtml),
             fromCodePage936(fixtureBytes("1688/offer_5566.gbk.htm"))
                 .replace("{{MARKET}}", m_market.server.url(QString())));
    // Properties are joined as name:value with commas. 规格 keeps the colon inside its value 型号:XL,
    // and each property value also gets its own column.
    QCOMPARE(row.mid(8), QStringList({"品牌:优衣,规格:型号:XL,货号:T-100", link, "", "批发水印",
                                      "优衣", "型号:XL", "T-100"}));
    // From column 12 on, the header row names one column per property, in page order.
    QCOMPARE(m_table->snapshot().at(0).mid(12), QStringList({"品牌", "规格", "货号"}));
    // No postage request for offers.
    QCOMPARE(m_market.server.requestCount("/json/postageFee.htm"), 0);
    // Only busy, idle and the Start caption changes are recorded here, and the caption is restored
    // before idle.
    QCOMPARE(m_window->controlEvents(),
             QStringList({"busy", "caption Button6 搜索中..", "caption Button6 开始搜索", "idle"}));
}

void TestAlibabaHarvest::rawListPairing_data()
{
    QTest::addColumn<QStringList>("raw");
    QTest::addColumn<QString>("properties");
    QTest::addColumn<int>("colCount");
    QTest::addColumn<QString>("header12");
    QTest::addColumn<QString>("value12");
    // The rows expect pairs only from the texts before the last three, read two at a time. For
    // example, 7 texts leave 4, giving a:1 and b:2. 6 texts leave 3, giving only a:1 with the odd
    // text dropped. 4 texts leave 1, giving nothing. The column count is 12 plus one per pair.
    QTest::newRow("4 entries") << QStringList{"a", "1", "b", "2"} << "" << 12 << ""
                               << "";
    QTest::newRow("5 entries") << QStringList{"a", "1", "x", "y", "z"} << "a:1" << 13 << "a"
                               << "1";
    QTest::newRow("6 entries") << QStringList{"a", "1", "b", "2", "x", "y"} << "a:1" << 13 << "a"
                               << "1";
    QTest::newRow("7 entries") << QStringList{"a", "1", "b", "2", "x", "y", "z"} << "a:1,b:2" << 14
                               << "a"
                               << "1";
    // The name 尺:码 is split at its first colon, so the header becomes 尺 and the column value
    // becomes 码:L.
    QTest::newRow("colon in the name")
        << QStringList{"尺:码", "L", "w", "x", "y", "z"} << "尺:码:L" << 13 << "尺"
        << "码:L";
}

void TestAlibabaHarvest::rawListPairing()
{
    QFETCH(QStringList, raw);
    QFETCH(QString, properties);
    QFETCH(int, colCount);
    QFETCH(QString, header12);
    QFETCH(QString, value12);
    m_market.serveGbk("/offer/1.html", offerPage(raw));
    QVERIFY(harvest({offer("1")}));
    QCOMPARE(m_table->rowCount(), 2);
    QCOMPARE(m_table->cell(ItemTable::ColProperties, 1), properties);
    QCOMPARE(m_table->colCount(), colCount);
    QCOMPARE(m_table->cell(12, 0), header12);
    QCOMPARE(m_table->cell(12, 1), value12);
}

void TestAlibabaHarvest::secondOfThreeFails()
{
    m_market.serveGbk("/offer/1.html", offerPage({}));
    // An empty body is logged as an empty page, 页面为空, rather than stopping the run.
    m_market.serveGbk("/offer/2.html", QByteArray());
    m_market.serveGbk("/offer/3.html", offerPage({}));
    QVERIFY(harvest({offer("1"), offer("2"), offer("3")}));
    // The failed offer is logged and the walk goes on with the third.
    QCOMPARE(m_table->rowCount(), 3);
    QCOMPARE(m_table->cell(ItemTable::ColLink, 1), offer("1"));
    QCOMPARE(m_table->cell(ItemTable::ColLink, 2), offer("3"));
    const QStringList events = m_window->events();
    QVERIFY(events.contains("log 失败：" + offer("2") + "（页面为空）"));
    // Every run ends with the summary, then the caption restore, then idle, so the last three
    // events are checked together.
    QCOMPARE(events.mid(events.size() - 3),
             QStringList({"summary 完成：成功 2，失败 1", "caption Button6 开始搜索", "idle"}));
}

void TestAlibabaHarvest::localFileAddressesAreRefused_data()
{
    QTest::addColumn<QString>("position"); // where the file:// address stands
    QTest::newRow("description address named by the page") << "description";
    QTest::newRow("offer link") << "link";
}

void TestAlibabaHarvest::localFileAddressesAreRefused()
{
    QFETCH(QString, position);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString secret = folder.filePath(QStringLiteral("secret.js"));
    const QString localOffer = folder.filePath(QStringLiteral("1.html"));
    // The file lives in a temporary folder that is removed when the test ends. Its contents must
    // never appear in the table.
    QVERIFY(writeTestFile(secret, "var desc='root:x:0:0:root:/root';\n"));
    QVERIFY(writeTestFile(localOffer, offerPage({})));

    // The served page names the local file as its description address in data-tfs-url.
    m_market.serveGbk("/offer/1.html",
                      toCodePage936(QStringLiteral("<h1 class=\"d-title\">T恤</h1>"
                                                   "<div data-tfs-url=\"") +
                                    platform::localFileUrl(secret) + QStringLiteral("\"></div>")));
    const QString link = position == u"link" ? platform::localFileUrl(localOffer) : offer("1");
    QVERIFY(harvest({link}));

    if (position == u"link") {
        // A local-file link is not harvested, so only the header row exists.
        QCOMPARE(m_table->rowCount(), 1);
    } else {
        QCOMPARE(m_table->rowCount(), 2);
        // The offer is still harvested from the marketplace page, but the description named by the
        // local address stays empty.
        QCOMPARE(m_table->cell(ItemTable::ColTitle, 1), QStringLiteral("T恤"));
        QCOMPARE(m_table->cell(ItemTable::ColDescription, 1), QString());
    }
}

QTEST_GUILESS_MAIN(TestAlibabaHarvest)
#include "test_alibabaharvest.moc"
