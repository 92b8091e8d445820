// SPDX-License-Identifier: MIT
// Trim and code page 936 conversion.
#include "util/CodePage936.h"
#include "util/Trim.h"

#include <QTest>

class TestTextConversion : public QObject
{
    Q_OBJECT

private slots:
    void trim_data();
    void trim();
    void toCodePage936_data();
    void toCodePage936();
    void fromCodePage936_data();
    void fromCodePage936();
};

// The rows pin trimText to removing only characters with codes 0 through 32, from both ends. Code
// 127, the no-break space and the ideographic space all stay, as do blanks between other
// characters.
void TestTextConversion::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << " \t\r\n"
                                 << "";
    QTest::newRow("both ends") << "  abc\r\n"
                               << "abc";
    QTest::newRow("inner blanks stay") << "\ta b\tc "
                                       << "a b\tc";
    QTest::newRow("every code up to 32")
        << QString(QChar(0)) + QChar(1) + QChar(31) + QChar(32) + "x" + QChar(32) + QChar(0) << "x";
    QTest::newRow("code 127 stays") << QString(QChar(127)) + "x" << QString(QChar(127)) + "x";
    QTest::newRow("ideographic space stays") << "\u3000宝贝\u3000"
                                             << "\u3000宝贝\u3000";
    QTest::newRow("no-break space stays") << "\u00a0x"
                                          << "\u00a0x";
}

void TestTextConversion::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimText(text), trimmed);
}

// A character with no code page 936 encoding becomes one question mark. The emoji, two UTF-16
// units long, also gives a single '?', so "x😀y" becomes three bytes.
void TestTextConversion::toCodePage936_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "abc 123" << QByteArray("abc 123");
    QTest::newRow("chinese") << "中文" << QByteArray("\xd6\xd0\xce\xc4");
    QTest::newRow("full-width yen") << "￥" << QByteArray("\xa3\xa4");
    QTest::newRow("not in GBK") << "a½b" << QByteArray("a?b");
    QTest::newRow("outside the basic plane") << "x😀y" << QByteArray("x?y");
    QTest::newRow("hangul") << "한" << QByteArray("?");
}

void TestTextConversion::toCodePage936()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The leading :: reaches the free function, since the slot of the same name would otherwise
    // hide it.
    QCOMPARE(::toCodePage936(text), bytes);
}

// Double-byte sequences mixed with ASCII decode in place, and an empty array gives an empty
// string.
void TestTextConversion::fromCodePage936_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese") << QByteArray("\xd6\xd0\xce\xc4") << "中文";
    QTest::newRow("mixed") << QByteArray("ID:\xb1\xa6\xb1\xb4 1") << "ID:宝贝 1";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestTextConversion::fromCodePage936()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(::fromCodePage936(bytes), text);
}

QTEST_APPLESS_MAIN(TestTextConversion)
#include "test_textconversion.moc"
