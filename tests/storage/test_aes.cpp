// SPDX-License-Identifier: MIT
#include "storage/AES.h"

#include "util/CodePage936.h"
#include "util/Trim.h"

#include <QTest>

// Tests in aes: the bare block functions, then encipherText and decipherText, and the CipherError
// messages that decipherText raises. The output of encipherText is a hex text: a 16-digit length
// prefix followed by 32 digits per 16-byte block. Rows from each _data slot reach their test
// through QFETCH by column name.
class TestAES : public QObject
{
    Q_OBJECT

private slots:
    void blockFunction_data();
    void blockFunction();
    void knownCipherTexts_data();
    void knownCipherTexts();
    void lengthPrefixAndBlocks_data();
    void lengthPrefixAndBlocks();
    void blanksAroundTextAreTrimmed();
    void equalBlocksGiveEqualCipherBlocks();
    void lowerCaseDigitsDecipher();
    void decipherErrors_data();
    void decipherErrors();
    void roundTrip_data();
    void roundTrip();
    void longTextMatchesBlockFunction();
    void wrongPasswordIsNotDetected();
    void unknownKeySizeCodeIsRejected();
};

// The example vectors of FIPS-197, appendix C.
void TestAES::blockFunction_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("AES-128") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                             << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("AES-192") << QByteArray::fromHex(
                                    "000102030405060708090a0b0c0d0e0f1011121314151617")
                             << QByteArray::fromHex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("AES-256")
        << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
        << QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
}

void TestAES::blockFunction()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    // The same plain block is used under all three key sizes. Each row checks both directions, so
    // decryptBlocks must undo encryptBlocks for every key length.
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QCOMPARE(aes::encryptBlocks(key, plain), cipher);
    QCOMPARE(aes::decryptBlocks(key, cipher), plain);
}

// Cipher texts worked out with the openssl command line tool from the format alone
// (`openssl enc -aes-128-ecb -nopad -K <password bytes, zero-filled>` over the zero-filled
// plain bytes), so the whole chain is checked against an outside reference: key from password,
// length prefix, zero filling, code page 936 and upper-case digits.
void TestAES::knownCipherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("keySizeCode");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("128-bit, short password")
        << "abc"
        << "qvtm" << 0 << "03000000000000007C8BE76C237ADF4A6774A0350F0AFA1A";
    QTest::newRow("chinese in code page 936") << QStringLiteral("你好") << "qvtm" << 0
                                              << "0400000000000000CAD7846710A236F61C4870C5D5927907";
    // 17 bytes give the length 0x11, so the prefix is "11" then zeros. They fill two blocks, so
    // the text has 16 + 2 × 32 = 80 digits.
    QTest::newRow("192-bit, two blocks")
        << "0123456789abcdefg"
        << "vorn" << 1
        << "11000000000000001EF718ABD393EF55993E5464B6A2E0F70554BC6CCBE81ADA07246CCDA86127F3";
    QTest::newRow("256-bit, password beyond the key length")
        << "hello world"
        << "abcdefghijklmnopqrstuvwxyz0123456789" << 2
        << "0B0000000000000062A945E9CC375F04CDA73CADF60758B1";
}

void TestAES::knownCipherTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(int, keySizeCode);
    QFETCH(QString, cipher);
    // Deciphering must give the text back exactly, so no row's text has blanks at its ends that
    // trimming would drop.
    QCOMPARE(encipherText(text, password, keySizeCode), cipher);
    QCOMPARE(decipherText(cipher, password, keySizeCode), text);
}

void TestAES::lengthPrefixAndBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("digits");
    // digits counts the whole cipher text: 16 prefix digits plus 32 per block. Empty text gives
    // the prefix alone, with no block.
    QTest::newRow("empty") << QString() << "0000000000000000" << 16;
    // Text of blanks only trims to nothing, so it enciphers like the empty text.
    QTest::newRow("blanks and line breaks only") << " \r\n\t  "
                                                 << "0000000000000000" << 16;
    QTest::newRow("3 bytes") << "abc"
                             << "0300000000000000" << 48;
    // 16 bytes fill one block exactly and get no extra filler block; 17 bytes spill into a second
    // block.
    QTest::newRow("16 bytes, one block") << QString(16, u'x') << "1000000000000000" << 48;
    QTest::newRow("17 bytes, two blocks") << QString(17, u'x') << "1100000000000000" << 80;
    // 300 is 0x012C, written little-endian as 2C 01. It needs 19 blocks (18 full ones plus 12
    // bytes), so the text has 16 + 32 × 19 = 624 digits.
    QTest::newRow("300 bytes") << QString(300, u'x') << "2C01000000000000" << 16 + 32 * 19;
    // Each of the two characters takes two bytes in code page 936, so the prefix counts 4 bytes,
    // not 2 characters.
    QTest::newRow("chinese counts bytes") << QStringLiteral("中文") << "0400000000000000" << 48;
}

void TestAES::lengthPrefixAndBlocks()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(int, digits);
    const QString cipher = encipherText(text, "qvtm", 0);
    QCOMPARE(cipher.size(), digits);
    QCOMPARE(cipher.left(16), prefix);
    QCOMPARE(cipher, cipher.toUpper());
    // decipherText gives back the trimmed text, not the text as it was passed in.
    QCOMPARE(decipherText(cipher, "qvtm", 0), trimText(text));
}

void TestAES::blanksAroundTextAreTrimmed()
{
    QCOMPARE(encipherText("  abc\r\n", "qvtm", 0), encipherText("abc", "qvtm", 0));
    // The explicit length keeps the NUL in the string. Trailing NUL and 0x1F control characters
    // are trimmed like blanks.
    QCOMPARE(encipherText(QString::fromLatin1("abc\0\x1f", 5), "qvtm", 0),
             encipherText("abc", "qvtm", 0));
}

void TestAES::equalBlocksGiveEqualCipherBlocks()
{
    // Exactly one block long, so both texts share their first plain block.
    const QString block = "0123456789ABCDEF";
    const QString first = encipherText(block + "first text", "p", 0);
    const QString second = encipherText(block + "second text!", "p", 0);
    // Enciphering the same text twice gives the same digits: nothing random enters the cipher
    // text.
    QCOMPARE(encipherText(block + "first text", "p", 0), first);
    // Digits 16 to 47 are the first cipher block after the prefix. Equal plain blocks give equal
    // cipher blocks, while the differing tails give a different rest.
    QCOMPARE(first.mid(16, 32), second.mid(16, 32));
    QVERIFY(first.mid(48) != second.mid(48));
}

void TestAES::lowerCaseDigitsDecipher()
{
    const QString cipher = encipherText(QStringLiteral("颜色:红色"), "vorn", 0);
    // decipherText accepts lower-case hex digits, although encipherText writes upper case.
    QCOMPARE(decipherText(cipher.toLower(), "vorn", 0), QStringLiteral("颜色:红色"));
}

void TestAES::decipherErrors_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("error");
    // 10 digits are fewer than the 16 digits of the length prefix.
    QTest::newRow("10 digits: short prefix") << "0300000000" << kStreamReadError;
    // The prefix plus 4 digits leaves 2 bytes of blocks, which is not a multiple of 16.
    QTest::newRow("20 digits: half a block") << "03000000000000001234" << kInvalidBufferSize;
    QTest::newRow("a block and a byte")
        << "03000000000000007C8BE76C237ADF4A6774A0350F0AFA1A00" << kInvalidBufferSize;
    // 15 digits are also shorter than the prefix, yet the odd count is reported as bad hex. So the
    // hex check comes before the length checks.
    QTest::newRow("odd number of digits") << "030000000000000" << kInvalidHexText;
    QTest::newRow("not a digit in the blocks")
        << "03000000000000007C8BE76C237ADF4A6774A0350F0AFAZZ" << kInvalidHexText;
    // Likewise, a short text with a non-digit is reported as bad hex, not as a short prefix.
    QTest::newRow("not a digit in a short text") << "xyz0" << kInvalidHexText;
    // 32 characters after the prefix would make a whole block by count, but they are not hex
    // digits.
    QTest::newRow("non-Latin characters")
        << QStringLiteral("0300000000000000") + QString(32, u'中') << kInvalidHexText;
}

void TestAES::decipherErrors()
{
    QFETCH(QString, cipher);
    QFETCH(QString, error);
    // A call that returns instead of throwing fails the row; the message is compared through
    // what().
    try {
        decipherText(cipher, "qvtm", 0);
        QFAIL("no error raised");
    } catch (const CipherError &e) {
        QCOMPARE(QString::fromLatin1(e.what()), error);
    }
}

void TestAES::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("keySizeCode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain 128") << "hello"
                               << "qvtm" << 0 << "hello";
    QTest::newRow("plain 192") << "hello"
                               << "qvtm" << 1 << "hello";
    QTest::newRow("plain 256") << "hello"
                               << "qvtm" << 2 << "hello";
    // An empty password still enciphers, and deciphers back to the same text.
    QTest::newRow("empty password") << "hello"
                                    << "" << 0 << "hello";
    QTest::newRow("chinese password") << "hello" << QStringLiteral("密码") << 0 << "hello";
    // The trailing control character is trimmed before enciphering, so it does not come back.
    QTest::newRow("trailing control character") << "end\x01"
                                                << "p" << 0 << "end";
    // Only the line break at the end is trimmed; the one between the lines is kept.
    QTest::newRow("inner line breaks kept") << "a\r\nb\r\n"
                                            << "vorn" << 0 << "a\r\nb";
    QTest::newRow("chinese text") << QStringLiteral("  宝贝标题 【包邮】\n") << "qvtm" << 0
                                  << QStringLiteral("宝贝标题 【包邮】");
    // A character with no code page 936 form comes back as a question mark.
    QTest::newRow("outside code page 936") << QStringLiteral("a😀b") << "qvtm" << 0 << "a?b";
    QTest::newRow("16-byte multiple") << QString(64, u'z') << "qvtm" << 0 << QString(64, u'z');
    // An inner NUL survives because the length prefix, not a terminating zero, says where the
    // plain bytes end.
    QTest::newRow("inner zero byte kept")
        << QString::fromLatin1("abc\0def", 7) << "qvtm" << 0 << QString::fromLatin1("abc\0def", 7);
}

void TestAES::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(int, keySizeCode);
    QFETCH(QString, expected);
    QCOMPARE(decipherText(encipherText(text, password, keySizeCode), password, keySizeCode),
             expected);
}

// Long texts are enciphered in slices; the result must still be the block function over the
// zero-filled plain bytes, block by block.
void TestAES::longTextMatchesBlockFunction()
{
    QByteArray plain;
    // Appends numbers and blanks until the text is longer than 100 KiB plus 5 bytes; trimmed()
    // then drops the last blank.
    for (int i = 0; plain.size() < 100 * 1024 + 5; ++i)
        plain += QByteArray::number(i) + ' ';
    plain = plain.trimmed();
    // encipherBytes gives the same upper-case hex form as encipherText, here over raw bytes.
    const QByteArray cipher = encipherBytes(plain, "qvtm", 0);

    QByteArray filled = plain;
    // The filler count is (16 - n % 16) % 16: n = 35 gives 13 zeros to reach 48, while n = 32
    // gives 0 rather than a whole block.
    filled.append((16 - filled.size() % 16) % 16, '\0');
    const QByteArray blocks = aes::encryptBlocks(aes::keyFromPassword("qvtm", 0), filled);
    // Past the 16-digit prefix, the digits must equal the block function run over all blocks in
    // one pass, whatever slices encipherBytes used.
    QCOMPARE(cipher.mid(16), blocks.toHex().toUpper());
    QCOMPARE(decipherBytes(cipher, "qvtm", 0), plain);
    // A line break after the cipher text is ignored when deciphering.
    QCOMPARE(decipherBytes(cipher + "\r\n", "qvtm", 0), plain);
}

void TestAES::wrongPasswordIsNotDetected()
{
    const QString cipher = encipherText("a secret link list", "vorn", 0);
    QString other;
    try {
        // The cipher text carries no check of its own, so a wrong password deciphers to other
        // bytes without an error.
        other = decipherText(cipher, "qvtm", 0);
    } catch (const CipherError &) {
        QFAIL("a wrong password must not raise");
    }
    QVERIFY(other != "a secret link list");
}

void TestAES::unknownKeySizeCodeIsRejected()
{
    // Size codes outside 0 to 2 raise std::invalid_argument, not CipherError. On decipher the code
    // is rejected even for an empty cipher text, which would otherwise count as a short prefix.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encipherText("x", "p", 3));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, decipherText("", "p", -1));
}

QTEST_GUILESS_MAIN(TestAES)
#include "test_aes.moc"
