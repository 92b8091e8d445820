// SPDX-License-Identifier: MIT
#include "crawl/LinkList.h"

#include <QTest>

class TestLinkList : public QObject
{
    Q_OBJECT

private slots:
    void duplicateRule_data();
    void duplicateRule();
    void removingOneOfTwoEqualEntriesKeepsTheOther();
    void takeOutOfRangeChangesNothing();
    void takeAllEmptiesInOrder();
};

// Each row names the list before, a candidate link and whether appendIfNew should append it.
// contains() must give the opposite answer before the append.
void TestLinkList::duplicateRule_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("appended");

    const QString item = QStringLiteral("http://item.taobao.com/item.htm?id=12");
    QTest::newRow("new link") << QStringList{} << item << true;
    QTest::newRow("same text") << QStringList{item} << item << false;
    // Case is ignored across the whole address, including the scheme, the host and the query name.
    QTest::newRow("other letter case")
        << QStringList{item} << QStringLiteral("HTTP://Item.TaoBao.com/ITEM.htm?ID=12") << false;
    // The comparison also folds letters beyond ASCII, so "ÄÖ" and "äö" are equal.
    QTest::newRow("other case beyond ASCII")
        << QStringList{QStringLiteral("http://x/ÄÖ")} << QStringLiteral("http://x/äö") << false;
    // The whole text is compared, not a prefix: id=123 is a different link from id=12.
    QTest::newRow("a longer id is another link")
        << QStringList{item} << QStringLiteral("http://item.taobao.com/item.htm?id=123") << true;
    // Nothing is trimmed before comparing, so a trailing blank makes a new entry.
    QTest::newRow("blanks make another text")
        << QStringList{item} << item + QStringLiteral(" ") << true;
    // An empty string is a valid entry, but like any other text it is taken only once.
    QTest::newRow("empty text is an entry") << QStringList{} << QString() << true;
    QTest::newRow("empty text only once") << QStringList{QString()} << QString() << false;
}

void TestLinkList::duplicateRule()
{
    QFETCH(QStringList, before);
    QFETCH(QString, link);
    QFETCH(bool, appended);

    LinkList list;
    list.replaceAll(before);
    QCOMPARE(list.contains(link), !appended);
    QCOMPARE(list.appendIfNew(link), appended);
    // An appended link goes to the end, behind the entries already there.
    QCOMPARE(list.entries(), appended ? before + QStringList{link} : before);
}

void TestLinkList::removingOneOfTwoEqualEntriesKeepsTheOther()
{
    // A restored list may hold entries equal but for letter case.
    LinkList list;
    // replaceAll keeps both spellings; it does not remove entries that differ only in letter case.
    list.replaceAll({QStringLiteral("http://a/1"), QStringLiteral("HTTP://A/1")});

    // takeAt(0) removes only the first spelling. The other one still matches, so contains stays
    // true and appendIfNew refuses.
    QCOMPARE(list.takeAt(0), std::optional<QString>(QStringLiteral("http://a/1")));
    QVERIFY(list.contains(QStringLiteral("http://a/1")));
    QVERIFY(!list.appendIfNew(QStringLiteral("http://a/1")));

    // Once the last matching entry is gone, the link counts as new again and can be appended.
    list.removeAt(0);
    QVERIFY(!list.contains(QStringLiteral("http://a/1")));
    QVERIFY(list.appendIfNew(QStringLiteral("http://a/1")));
    QCOMPARE(list.count(), 1);
}

void TestLinkList::takeOutOfRangeChangesNothing()
{
    LinkList list;
    list.replaceAll({QStringLiteral("a"), QStringLiteral("b")});
    // Indexes below 0 or at the count give no value and leave the list as it was.
    QCOMPARE(list.takeAt(-1), std::nullopt);
    QCOMPARE(list.takeAt(2), std::nullopt);
    // removeAt with an index beyond the end is ignored without any error.
    list.removeAt(5);
    QCOMPARE(list.entries(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestLinkList::takeAllEmptiesInOrder()
{
    LinkList list;
    list.replaceAll({QStringLiteral("b"), QStringLiteral("a")});
    // takeAll returns the entries in list order, not sorted. It also empties the lookup, so "a" is
    // new again afterwards.
    QCOMPARE(list.takeAll(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.contains(QStringLiteral("a")));
    QVERIFY(list.appendIfNew(QStringLiteral("a")));
    // clear() also empties the list after an append made through appendIfNew.
    list.clear();
    QVERIFY(list.entries().isEmpty());
}

QTEST_GUILESS_MAIN(TestLinkList)
#include "test_linklist.moc"
