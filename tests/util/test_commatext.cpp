// SPDX-License-Identifier: MIT
#include "util/CommaText.h"

#include <QTest>

class TestCommaText : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void read_data();
    void read();
    void roundTrip_data();
    void roundTrip();
};

void TestCommaText::write_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    // An empty list writes nothing, while a single empty entry is written as two quotes, so
    // reading can tell the two apart.
    QTest::newRow("empty list") << QStringList() << QString();
    QTest::newRow("one empty entry") << QStringList{QString()} << QStringLiteral("\"\"");
    QTest::newRow("plain") << QStringList{"a", "b"} << QStringLiteral("a,b");
    // An entry containing a comma, quote, blank, control character or NUL is quoted, and any quote
    // inside it is doubled.
    QTest::newRow("comma") << QStringList{"a,b", "c"} << QStringLiteral("\"a,b\",c");
    QTest::newRow("quote doubled")
        << QStringList{"say \"hi\""} << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("blank") << QStringList{"red blue"} << QStringLiteral("\"red blue\"");
    QTest::newRow("control") << QStringList{QStringLiteral("a\tb")} << QStringLiteral("\"a\tb\"");
    // Two empty entries need no quotes, since the lone comma already reads back as two entries.
    QTest::newRow("two empties") << QStringList{QString(), QString()} << QStringLiteral(",");
    QTest::newRow("nul character") << QStringList{QStringLiteral("a") + QChar(0) + u'b'}
                                   << QStringLiteral("\"a") + QChar(0) + QStringLiteral("b\"");
    // Non-ASCII letters and ':' are written without quotes.
    QTest::newRow("chinese") << QStringList{QStringLiteral("颜色:红色"), QStringLiteral("尺码:L")}
                             << QStringLiteral("颜色:红色,尺码:L");
}

void TestCommaText::write()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QCOMPARE(commaTextWrite(entries), text);
}

void TestCommaText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty") << QString() << QStringList();
    // An unquoted blank separates entries just as a comma does, which is why write quotes blanks.
    QTest::newRow("blank entries split")
        << QStringLiteral("red blue") << QStringList{"red", "blue"};
    QTest::newRow("leading blanks skipped") << QStringLiteral("  a, b") << QStringList{"a", "b"};
    QTest::newRow("quoted") << QStringLiteral("\"green,black\"") << QStringList{"green,black"};
    QTest::newRow("doubled quote") << QStringLiteral("\"a\"\"b\"") << QStringList{"a\"b"};
    // A trailing comma adds an empty final entry.
    QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList{"a", QString()};
    QTest::newRow("empty middle") << QStringLiteral("a,,b") << QStringList{"a", QString(), "b"};
    QTest::newRow("two quotes") << QStringLiteral("\"\"") << QStringList{QString()};
    // A missing closing quote takes the rest of the text as the entry.
    QTest::newRow("unterminated quote") << QStringLiteral("\"abc") << QStringList{"abc"};
    // A NUL ends an entry like a comma does. A trailing NUL, however, adds no empty entry, unlike
    // a trailing comma.
    QTest::newRow("code 0 separates") << QString::fromLatin1("a\0b\0", 4) << QStringList{"a", "b"};
    QTest::newRow("code 0 inside an entry")
        << QStringLiteral("ab") + QChar(0) + QStringLiteral("c") << QStringList{"ab", "c"};
}

void TestCommaText::read()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(commaTextRead(text), entries);
}

void TestCommaText::roundTrip_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("quotes and commas") << QStringList{"a\"b", "c,d", "e"};
    // Leading and trailing blanks and a line break survive the round trip only because write
    // quotes them.
    QTest::newRow("blanks and breaks") << QStringList{" lead", "trail ", "line\nbreak"};
    QTest::newRow("empty inside") << QStringList{"x", QString(), "y"};
    QTest::newRow("one empty") << QStringList{QString()};
    QTest::newRow("nul and control characters")
        << QStringList{QString(QChar(0)), QStringLiteral("x") + QChar(1) + QChar(31)};
}

void TestCommaText::roundTrip()
{
    QFETCH(QStringList, entries);
    // Reading back what was written must give the same list, empty entries included.
    QCOMPARE(commaTextRead(commaTextWrite(entries)), entries);
}

QTEST_APPLESS_MAIN(TestCommaText)
#include "test_commatext.moc"
