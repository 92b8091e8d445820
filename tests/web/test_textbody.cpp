// SPDX-License-Identifier: MIT
// How fetched page bytes become text.
#include "util/CodePage936.h"
#include "web/TextBody.h"

#include <QTest>

class TestTextBody : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void charsetParameter_data();
    void charsetParameter();
};

// A charset declared in the Content-Type wins even over valid UTF-8 bytes. Without a usable
// declaration, valid UTF-8 is read as UTF-8 and other bytes as code page 936. An unknown name
// counts as no declaration.
void TestTextBody::decode_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("宝贝详情 ￥");
    const QByteArray gbk = toCodePage936(chinese);
    const QByteArray utf8 = chinese.toUtf8();
    QTest::newRow("declared gbk") << QByteArray("text/html; charset=gbk") << gbk << chinese;
    // The body comes from toCodePage936, so a GB2312 label must be decoded with that same table.
    QTest::newRow("declared GB2312, read as GBK")
        << QByteArray("text/html; charset=GB2312") << toCodePage936(QStringLiteral("镕")) << "镕";
    QTest::newRow("declared utf-8") << QByteArray("text/html; charset=UTF-8") << utf8 << chinese;
    // The byte-order mark is dropped rather than kept as a character.
    QTest::newRow("declared utf-8 with byte-order mark")
        << QByteArray("text/html; charset=utf-8") << "\xef\xbb\xbf" + utf8 << chinese;
    // A name other than UTF-8 or code page 936 goes through a general converter.
    QTest::newRow("declared big5 through the converter")
        << QByteArray("text/html; charset=big5") << QByteArray("\xa4\xa4") << "中";
    // The first three bytes are valid UTF-8 for one character, yet they become three Latin-1
    // characters.
    QTest::newRow("declared wins over the bytes")
        << QByteArray("text/html; charset=iso-8859-1") << utf8.left(3)
        << QString::fromLatin1(utf8.left(3));
    // The ASCII tag decodes the same under either charset and stays in the text, so the expected
    // result is the tag followed by the Chinese.
    QTest::newRow("meta charset") << QByteArray("text/html")
                                  << "<html><head><META charset=\"GBK\"></head>" + gbk
                                  << "<html><head><META charset=\"GBK\"></head>" + chinese;
    QTest::newRow("meta content")
        << QByteArray()
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + gbk
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + chinese;
    QTest::newRow("valid utf-8 without declaration") << QByteArray("text/html") << utf8 << chinese;
    QTest::newRow("invalid utf-8 read as gbk") << QByteArray("text/html") << gbk << chinese;
    QTest::newRow("unknown charset name falls back")
        << QByteArray("text/html; charset=no-such-set") << gbk << chinese;
    // The unknown name is ignored, and the valid UTF-8 body is read as UTF-8.
    QTest::newRow("unknown meta name falls back")
        << QByteArray() << "<meta charset=\"bogus\">" + utf8
        << "<meta charset=\"bogus\">" + chinese;
    QTest::newRow("empty body") << QByteArray("text/html; charset=gbk") << QByteArray() << "";
}

void TestTextBody::decode()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(decodeTextBody(body, contentType), text);
}

// charsetOfContentType lower-cases the value, drops quotes, stops at the next ';' and matches the
// parameter name in any letter case. It gives an empty array when there is no charset.
void TestTextBody::charsetParameter_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("none") << QByteArray("text/html") << QByteArray();
    QTest::newRow("plain") << QByteArray("text/html; charset=GBK") << QByteArray("gbk");
    QTest::newRow("no blank") << QByteArray("text/html;charset=utf-8") << QByteArray("utf-8");
    QTest::newRow("quoted") << QByteArray("text/html; charset=\"gb2312\"") << QByteArray("gb2312");
    QTest::newRow("followed by a parameter")
        << QByteArray("text/html; charset=gbk; q=1") << QByteArray("gbk");
    QTest::newRow("upper-case name") << QByteArray("text/html; CHARSET=Big5") << QByteArray("big5");
}

void TestTextBody::charsetParameter()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, charset);
    QCOMPARE(charsetOfContentType(contentType), charset);
}

QTEST_APPLESS_MAIN(TestTextBody)
#include "test_textbody.moc"
