// SPDX-License-Identifier: MIT
#include "crawl/LinkEntry.h"
#include "crawl/LinkList.h"
#include "tests/support/TestSupport.h"
#include "util/Config.h"

#include <QTest>

// The link entry's work that needs no crawl; the crawls it starts are tested with the shop
// crawlers against the local marketplace.
class TestLinkEntry : public QObject
{
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void blankMemoAddsNothing_data();
    void blankMemoAddsNothing();
    void sampleText_data();
    void sampleText();
    void memoAfterKindChange_data();
    void memoAfterKindChange();
    void removeAndClearGiveBackWhatTheyRemoved();
};

// Each row sets the list before the add, the memo as typed, and the link kind and data source as
// ints cast to their enums. It also gives the expected trimmed link text, the links reported as
// already listed, and the whole list afterwards.
void TestLinkEntry::add_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("dataSource");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QStringList>("alreadyAdded");
    QTest::addColumn<QStringList>("after");

    const QString item = QStringLiteral("http://item.taobao.com/item.htm?id=7");
    // The link text is the memo with the surrounding blanks and the trailing CRLF removed.
    QTest::newRow("blanks and a line break around a link")
        << QStringList{} << QStringLiteral("  ") + item + QStringLiteral("\r\n") << 0 << 0 << item
        << QStringList{} << QStringList{item};
    // The duplicate check ignores letter case. The upper-case link is reported as already added,
    // and the list keeps the spelling it had.
    QTest::newRow("the same link in other letter case")
        << QStringList{item} << item.toUpper() << 0 << 0 << item.toUpper()
        << QStringList{item.toUpper()} << QStringList{item};
    // With the item kind and data source 1, each line is trimmed on its own and blank lines are
    // dropped. The link text joins the remaining lines with "\n".
    QTest::newRow("one link a line, blank lines dropped")
        << QStringList{} << QStringLiteral("a\r\n\n  b\t\n") << 0 << 1 << QStringLiteral("a\nb")
        << QStringList{} << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // New lines are appended in memo order after the existing entries, and the one already listed
    // is reported instead of appended.
    QTest::newRow("pasted lines, one already listed")
        << QStringList{item} << QStringLiteral("x\n") + item + QStringLiteral("\ny") << 0 << 0
        << QStringLiteral("x\n") + item + QStringLiteral("\ny") << QStringList{item}
        << QStringList{item, QStringLiteral("x"), QStringLiteral("y")};
    // With data source 2, shop and category links are only trimmed. Nothing is appended, and add()
    // below checks that no crawl starts either.
    QTest::newRow("拍拍 shop link only strips")
        << QStringList{} << QStringLiteral(" http://shop1.paipai.com\n") << 1 << 2
        << QStringLiteral("http://shop1.paipai.com") << QStringList{} << QStringList{};
    // The existing item entry stays untouched when a category link of this source is entered.
    QTest::newRow("拍拍 category link only strips")
        << QStringList{item} << QStringLiteral("http://shop1.paipai.com/c/2 ") << 2 << 2
        << QStringLiteral("http://shop1.paipai.com/c/2") << QStringList{} << QStringList{item};
}

void TestLinkEntry::add()
{
    QFETCH(QStringList, before);
    QFETCH(QString, memo);
    QFETCH(int, linkType);
    QFETCH(int, dataSource);
    QFETCH(QString, linkText);
    QFETCH(QStringList, alreadyAdded);
    QFETCH(QStringList, after);

    LinkList links;
    links.replaceAll(before);
    RecordingWindow window;
    LinkEntry entry(links, window);

    const LinkEntry::AddResult result = entry.add(memo, LinkKind(linkType), DataSource(dataSource));

    QCOMPARE(result.linkText, linkText);
    QVERIFY(!result.empty);
    QCOMPARE(result.alreadyAdded, alreadyAdded);
    // The appended links are exactly the entries of `after` beyond the length of `before`.
    QCOMPARE(result.appended, after.mid(before.size()));
    // None of these rows starts a crawl, including the shop and category rows of data source 2.
    QVERIFY(!result.crawlStarted);
    QCOMPARE(links.entries(), after);
    // Nothing here is a crawl: the window is not made busy.
    QVERIFY(window.events().isEmpty());
}

void TestLinkEntry::blankMemoAddsNothing_data()
{
    QTest::addColumn<int>("linkType");
    QTest::newRow("item link") << 0;
    QTest::newRow("shop link") << 1;
    QTest::newRow("category link") << 2;
}

// A memo of only blanks, CR, LF and a tab sets `empty` for every link kind. It appends nothing,
// starts no crawl and sends the window no event.
void TestLinkEntry::blankMemoAddsNothing()
{
    QFETCH(int, linkType);
    LinkList links;
    RecordingWindow window;
    LinkEntry entry(links, window);

    const LinkEntry::AddResult result =
        entry.add(QStringLiteral(" \r\n\t"), LinkKind(linkType), DataSource::TaoBao);

    QVERIFY(result.empty);
    QVERIFY(result.appended.isEmpty() && !result.crawlStarted);
    QCOMPARE(links.count(), 0);
    QVERIFY(window.events().isEmpty());
}

void TestLinkEntry::memoAfterKindChange_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("previousSample");
    QTest::addColumn<QString>("expected");

    // The sample is a placeholder address. `typed` stands for a real link the user entered.
    const QString sample = QStringLiteral("http://XXXXXXXX.taobao.example");
    const QString typed = QStringLiteral("http://myshop.taobao.example");
    // A blank memo is replaced by the sample even when no sample was shown before.
    QTest::newRow("blank memo takes the sample") << QStringLiteral(" \n") << QString() << sample;
    // A memo equal to the previous sample is replaced by the new one; its trailing line break does
    // not count as a change.
    QTest::newRow("previous sample is replaced") << sample + u'\n' << sample << sample;
    // A link the user typed is never overwritten, whether or not a sample was shown before.
    QTest::newRow("typed link stays") << typed << sample << typed;
    QTest::newRow("typed link stays when no sample was shown") << typed << QString() << typed;
}

void TestLinkEntry::memoAfterKindChange()
{
    QFETCH(QString, memo);
    QFETCH(QString, previousSample);
    QFETCH(QString, expected);
    const QString sample = QStringLiteral("http://XXXXXXXX.taobao.example");
    QCOMPARE(LinkEntry::memoAfterKindChange(memo, previousSample, sample), expected);
}

// The rows cover all 3 × 3 combinations of link kind and data source. Only the shop kind (1) with
// source 0 or 1 gets a sample; the other seven rows expect an empty text.
void TestLinkEntry::sampleText_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("dataSource");
    QTest::addColumn<QString>("text");

    const QString taobao = QStringLiteral("http://XXXXXXXX.taobao.example");
    const QString alibaba = QStringLiteral("http://XXXXXXXX.1688.example");
    // These labels only name the data rows; they are not passed to the code under test.
    const char *const types[] = {"宝贝连接", "店铺连接", "店铺分类"};
    const char *const sources[] = {"淘宝", "1688", "拍拍"};
    for (int type = 0; type < 3; ++type) {
        for (int source = 0; source < 3; ++source) {
            QString text;
            if (type == 1 && source == 0)
                text = taobao;
            else if (type == 1 && source == 1)
                text = alibaba;
            QTest::addRow("%s %s", sources[source], types[type]) << type << source << text;
        }
    }
}

void TestLinkEntry::sampleText()
{
    QFETCH(int, linkType);
    QFETCH(int, dataSource);
    QFETCH(QString, text);

    // sampleText is built from the configured shop domains, so the test sets them to example
    // values before calling it.
    Config config = Config::defaults();
    config.taobaoShopDomain = QStringLiteral("taobao.example");
    config.alibabaShopDomain = QStringLiteral("1688.example");
    // The configuration is set for the whole application, so each call of sampleText here sees
    // these domains.
    setAppConfig(config);
    QCOMPARE(LinkEntry::sampleText(LinkKind(linkType), DataSource(dataSource)), text);
}

void TestLinkEntry::removeAndClearGiveBackWhatTheyRemoved()
{
    LinkList links;
    // Three links are entered so that removing the middle one can be told apart from removing an
    // end.
    links.replaceAll({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    RecordingWindow window;
    LinkEntry entry(links, window);

    // Row -1 removes nothing and gives back no text.
    QCOMPARE(entry.remove(-1), std::nullopt); // nothing selected
    // remove() gives back the text of the row it took out.
    QCOMPARE(entry.remove(1), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(links.entries(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // clear() returns the remaining entries in list order and leaves the list empty.
    QCOMPARE(entry.clear(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(links.count(), 0);
}

QTEST_GUILESS_MAIN(TestLinkEntry)
#include "test_linkentry.moc"
