// SPDX-License-Identifier: MIT
#include "crawl/LinkList.h"
#include "harvest/ItemTable.h"
#include "storage/AES.h"
#include "storage/FileIO.h"
#include "storage/ItemTableFile.h"
#include "storage/LinkListFile.h"
#include "storage/SettingsFile.h"
#include "util/CodePage936.h"
#include "util/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using Rows = QList<QStringList>;

// Settings by the numbers the file keeps for the two choices.
Settings settingsOf(int dataSource, int linkKind, const QString &linkText, const QString &watermark)
{
    // The two ints are cast to the enums without a range check; they are the numbers the file
    // writes as shoptype and linktype.
    return {DataSource(dataSource), LinkKind(linkKind), linkText, watermark};
}

// The same with the three check boxes, as the digits 0/1 of "pictures properties price".
Settings settingsOf(int dataSource, int linkKind, const QString &linkText, const QString &watermark,
                    const char *checks)
{
    Settings settings = settingsOf(dataSource, linkKind, linkText, watermark);
    // Only the character '1' ticks a box: "101" sets skipMainPictures and titleWithPrice and
    // leaves skipProperties off.
    settings.skipMainPictures = checks[0] == '1';
    settings.skipProperties = checks[1] == '1';
    settings.titleWithPrice = checks[2] == '1';
    return settings;
}

// Found by QCOMPARE through argument-dependent lookup, for readable failures.
char *toString(const Settings &settings)
{
    // Prints, for example, {1, 2, "l", "p", 010}; QCOMPARE frees the returned string after
    // printing it. The two-argument arg fills %3 and %4 in one pass.
    return QTest::toString(QStringLiteral("{%1, %2, \"%3\", \"%4\", %5%6%7}")
                               .arg(int(settings.dataSource))
                               .arg(int(settings.linkKind))
                               .arg(settings.linkText, settings.watermark)
                               .arg(int(settings.skipMainPictures))
                               .arg(int(settings.skipProperties))
                               .arg(int(settings.titleWithPrice)));
}

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // Missing or unreadable files read as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed QVERIFY or QCOMPARE here only leaves this helper, while marking the running test as
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The cipher text of plain bytes put together from the file format alone: the length as eight
// little-endian bytes, the zero-filled blocks through the bare block function, upper-case hex.
QByteArray encipherByFormat(QByteArray plain, const QByteArray &password)
{
    // Eight bytes, least significant first: 20 plain bytes give 14 followed by seven zero bytes.
    QByteArray prefix(8, '\0');
    for (int i = 0; i < 8; ++i)
        prefix[i] = char((quint64(plain.size()) >> (8 * i)) & 0xFF);
    // Zero filler up to the next multiple of 16: 20 bytes get 12, while 32 bytes get none.
    plain.append((16 - plain.size() % 16) % 16, '\0');
    // The password zero-filled to 16 bytes, which is the 128-bit key that size code 0 uses.
    const QByteArray key = password + QByteArray(16 - password.size(), '\0');
    return (prefix + aes::encryptBlocks(key, plain)).toHex().toUpper();
}

Rows sampleRows()
{
    // A header and two rows. The single blank in column 1 of the first data row is what a selected
    // row holds, as itemTableHandMadeFile shows.
    return {{"序号", "选择", "商品名称"}, {"1", " ", "标题"}, {"2", "", "other"}};
}

bool isItemTable(const QString &path)
{
    // The file's name alone decides whether a path holds an item table or a link list.
    return QFileInfo(path).fileName() == kItemTableFileName;
}

QByteArray passwordOf(const QString &path)
{
    // The password each kind of file is enciphered with; the wrongKey damage swaps these.
    return isItemTable(path) ? "qvtm" : "vorn";
}

// Saves a small item table or link list, by the file's name, as the program does.
void saveSample(const QString &path)
{
    if (isItemTable(path)) {
        ItemTable table;
        // Saved with 12 columns, like every sample table here.
        table.replaceAll(sampleRows(), 12);
        QVERIFY(saveItemTableFile(table, path).ok());
    } else {
        LinkList links;
        links.replaceAll({"https://item.example/item.htm?id=1", "店铺", "https://shop.example"});
        QVERIFY(saveLinkListFile(links, path).ok());
    }
}

struct LoadOutcome
{
    StateResult result;
    bool untouched; // the table or list still holds what it held before
};

// Loads the item table or link list at path, by the file's name, into one that holds other
// content.
LoadOutcome loadSample(const QString &path)
{
    if (isItemTable(path)) {
        ItemTable table;
        // Preloaded with other content, so a load that changed anything before failing would show
        // as a difference.
        table.replaceAll({{"earlier"}}, 12);
        const Rows before = table.snapshot();
        StateResult result = loadItemTableFile(table, path);
        return {std::move(result), table.snapshot() == before};
    }
    LinkList links;
    links.replaceAll({"earlier"});
    StateResult result = loadLinkListFile(links, path);
    return {std::move(result), links.entries() == QStringList{"earlier"}};
}

// Makes every write beyond the first bytes of a file fail, as a full disk would, for as long as
// it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The current limits are saved so the destructor can restore them; only the soft limit is
        // lowered.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limits; SIGXFSZ stays ignored.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

// Tests the three state files. The settings file is plain code page 936 text. The item table and
// link list are enciphered, with a digest file beside each. Also covers failed writes and damaged
// files.
class TestStateFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void settingsMissingFileGivesDefaults();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void settingsFileIsCodePage936();
    void settingsReadHandMadeFiles_data();
    void settingsReadHandMadeFiles();
    void settingsWriteKeepsOtherContent();

    void itemTableRoundTrip_data();
    void itemTableRoundTrip();
    void itemTableFileFormat();
    void itemTableHandMadeFile();
    void itemTableFailuresLeaveTable_data();
    void itemTableFailuresLeaveTable();

    void linkListRoundTrip_data();
    void linkListRoundTrip();
    void linkListFileFormat();
    void linkListEmptiedIsSavedEmpty();
    void linkListDamagedFile();

    void interruptedWriteKeepsEarlierFile_data();
    void interruptedWriteKeepsEarlierFile();

    void digestBesideEachSave_data();
    void digestBesideEachSave();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void everyDigitChangeIsRefused_data();
    void everyDigitChangeIsRefused();
    void damagedFileKeptAside();

private:
    QString filePath(const QString &name) const { return platform::joinPath(m_dir->path(), name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStateFiles::init()
{
    // A fresh folder per test, so files left by one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStateFiles::settingsMissingFileGivesDefaults()
{
    // A missing settings file reads as Settings() rather than as an error.
    QCOMPARE(readSettingsFile(filePath(kSettingsFileName)), Settings());
    QCOMPARE(Settings().dataSource, DataSource::TaoBao);
    QCOMPARE(Settings().linkKind, LinkKind::Item);
}

void TestStateFiles::settingsRoundTrip_data()
{
    QTest::addColumn<Settings>("written");
    QTest::addColumn<Settings>("read");
    QTest::newRow("plain") << settingsOf(1, 2, "https://shop1.example/item.htm?id=1", "水印")
                           << settingsOf(1, 2, "https://shop1.example/item.htm?id=1", "水印");
    // Blanks, tabs and line breaks around both texts are trimmed along the way.
    QTest::newRow("texts trimmed")
        << settingsOf(2, 1, "  \tlink\r\n", " mark ") << settingsOf(2, 1, "link", "mark");
    // Only the first line of a multi-line text comes back; the lines after it do not change the
    // other settings.
    QTest::newRow("memo with a line break gives its first line")
        << settingsOf(0, 0, "first\r\nshoptype=2\r\n[other]", "after")
        << settingsOf(0, 0, "first", "after");
    QTest::newRow("quoted texts kept")
        << settingsOf(0, 0, "\"quoted\"", "'x'") << settingsOf(0, 0, "\"quoted\"", "'x'");
    // A character with no code page 936 form comes back as '?'.
    QTest::newRow("outside code page 936")
        << settingsOf(0, 0, "a😀b", "") << settingsOf(0, 0, "a?b", "");
    QTest::newRow("check boxes each on its own")
        << settingsOf(0, 0, "", "", "101") << settingsOf(0, 0, "", "", "101");
    QTest::newRow("check boxes all ticked")
        << settingsOf(0, 0, "", "", "111") << settingsOf(0, 0, "", "", "111");
}

void TestStateFiles::settingsRoundTrip()
{
    QFETCH(Settings, written);
    QFETCH(Settings, read);
    const QString path = filePath(kSettingsFileName);
    QVERIFY(writeSettingsFile(path, written).ok());
    QCOMPARE(readSettingsFile(path), read);
}

void TestStateFiles::settingsFileIsCodePage936()
{
    const QString path = filePath(kSettingsFileName);
    QVERIFY(writeSettingsFile(path, settingsOf(1, 2, "链接", "水印", "010")).ok());
    // The exact bytes are the [select] section with its keys in this order. Every line ends in
    // CRLF, Chinese is stored as code page 936 bytes, and each check box is 0 or 1. "010" sets
    // only skipproperties.
    QCOMPARE(readBytes(path), "[select]\r\nshoptype=1\r\nlinktype=2\r\nlinkstr=" +
                                  toCodePage936("链接") + "\r\npicstr=" + toCodePage936("水印") +
                                  "\r\nskippictures=0\r\nskipproperties=1\r\ntitlewithprice=0\r\n");
}

void TestStateFiles::settingsReadHandMadeFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Settings>("read");
    QTest::newRow("empty file") << QByteArray() << Settings();
    // Section and key names match in any letter case, blanks around keys and values are trimmed,
    // and a bare LF ends a line.
    QTest::newRow("letter case and blanks")
        << QByteArray("[SELECT]\nShopType = 2\n  linkstr=  a b  \r\n")
        << settingsOf(2, 0, "a b", "");
    QTest::newRow("code page 936 text")
        << "[select]\r\npicstr=" + toCodePage936("店铺水印") + "\r\n"
        << settingsOf(0, 0, "", "店铺水印");
    // Keys outside [select] and lines starting with ';' are ignored.
    QTest::newRow("other sections and comments")
        << QByteArray("[other]\nshoptype=2\n[select]\n;linktype=1\nlinktype=1\n")
        << settingsOf(0, 1, "", "");
    // When a key repeats, its first value is used.
    QTest::newRow("first key wins")
        << QByteArray("[select]\nlinkstr=one\nlinkstr=two\n") << settingsOf(0, 0, "one", "");
    // Lines without '=' are skipped, so the rest of a multi-line text is lost, while picstr after
    // it is still read.
    QTest::newRow("lines left by a memo of several lines")
        << QByteArray("[select]\r\nshoptype=1\r\nlinktype=0\r\nlinkstr=a\r\nb\r\nc\r\npicstr=p\r\n")
        << settingsOf(1, 0, "a", "p");
    // A number outside the enum's range, or no number at all, leaves the default; so does a
    // negative number.
    QTest::newRow("out of range and not a number")
        << QByteArray("[select]\nshoptype=3\nlinktype=x\n") << Settings();
    QTest::newRow("negative") << QByteArray("[select]\nshoptype=-1\n") << Settings();
    // A section header without its closing bracket still selects the section.
    QTest::newRow("section not closed")
        << QByteArray("[select\nshoptype=1\n") << settingsOf(1, 0, "", "");
    // The explicit length keeps the leading NUL; nothing in the junk yields a setting.
    QTest::newRow("binary junk") << QByteArray("\x00\xff[\x81=\n=\n[]\n", 10) << Settings();
    // Only a value of exactly 1 after trimming blanks ticks a box; 2 and yes leave it off.
    QTest::newRow("check boxes: only 1 ticks")
        << QByteArray("[select]\nskippictures= 1 \nskipproperties=2\ntitlewithprice=yes\n")
        << settingsOf(0, 0, "", "", "100");
}

void TestStateFiles::settingsReadHandMadeFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(Settings, read);
    const QString path = filePath(kSettingsFileName);
    writeBytes(path, file);
    QCOMPARE(readSettingsFile(path), read);
}

void TestStateFiles::settingsWriteKeepsOtherContent()
{
    const QString path = filePath(kSettingsFileName);
    // Before the write, the file holds other sections, blank lines and an unknown key inside
    // [select].
    writeBytes(path, "[window]\r\nwidth=800\r\n\r\n[select]\r\nlinktype=1\r\nextra=keep\r\n\r\n"
                     "[last]\r\nx=1\r\n");
    QVERIFY(writeSettingsFile(path, settingsOf(2, 0, "l", "p")).ok());
    // linktype is rewritten in place and extra stays. The missing keys follow the last key of
    // [select], before its blank line. The other sections keep their bytes.
    QCOMPARE(readBytes(path),
             "[window]\r\nwidth=800\r\n\r\n[select]\r\nlinktype=0\r\nextra=keep\r\n"
             "shoptype=2\r\nlinkstr=l\r\npicstr=p\r\nskippictures=0\r\nskipproperties=0\r\n"
             "titlewithprice=0\r\n\r\n[last]\r\nx=1\r\n");
}

void TestStateFiles::itemTableRoundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Rows>("restored");
    QTest::addColumn<int>("restoredColumns");

    Rows header(1, QStringList(12, "h"));
    // A header alone comes back as the header plus one empty row of 12 cells.
    QTest::newRow("header only comes back with an empty row")
        << header << 12 << Rows{header[0], QStringList()} << 12;

    // 14 columns are kept, not cut to 12.
    Rows wide{QStringList(14, "h"), QStringList(14, "v")};
    wide[1][12] = "颜色";
    wide[1][13] = "红色";
    QTest::newRow("14 columns") << wide << 14 << wide << 14;

    QStringList special(12);
    // Quotes, slash, backslash, CRLF, tab and Chinese all sit in one cell. fromLatin1 with length
    // 10 keeps the NUL inside the other cell.
    special[2] = "say \"hi\" / \\ back\r\nline\ttab 中文标题";
    special[7] = QString::fromLatin1("nul\0inside", 10);
    QTest::newRow("escaped and raw characters")
        << Rows{header[0], special} << 12 << Rows{header[0], special} << 12;

    QStringList outside(12);
    outside[2] = "a😀b";
    QStringList replaced(12);
    replaced[2] = "a?b";
    // Characters with no code page 936 form come back as '?'.
    QTest::newRow("outside code page 936")
        << Rows{header[0], outside} << 12 << Rows{header[0], replaced} << 12;

    QStringList blanks(12);
    // Blanks and a line break at a cell's ends are kept.
    blanks[2] = "  padded cell\n";
    QTest::newRow("blanks inside the table are kept")
        << Rows{header[0], blanks} << 12 << Rows{header[0], blanks} << 12;
}

void TestStateFiles::itemTableRoundTrip()
{
    QFETCH(Rows, rows);
    QFETCH(int, columns);
    QFETCH(Rows, restored);
    QFETCH(int, restoredColumns);
    ItemTable saved;
    saved.replaceAll(rows, columns);
    const QString path = filePath(kItemTableFileName);
    QVERIFY(saveItemTableFile(saved, path).ok());

    ItemTable table;
    QVERIFY(loadItemTableFile(table, path).ok());
    QCOMPARE(table.colCount(), restoredColumns);
    QCOMPARE(table.rowCount(), restored.size());
    for (int r = 0; r < restored.size(); ++r) {
        // cell takes the column first, then the row. value(j) gives an empty string where the
        // expected row has no cell, as for the added empty row.
        for (int j = 0; j < restoredColumns; ++j)
            QCOMPARE(table.cell(j, r), restored[r].value(j));
    }
    // The empty row under a lone header has no selection mark.
    if (rows.size() == 1)
        QVERIFY(table.selectedRows().isEmpty());
}

void TestStateFiles::itemTableFileFormat()
{
    ItemTable table;
    // Two columns holding a quote, slash and backslash, a Chinese character and a bare line break.
    table.replaceAll({{"a", "b\"/\\"}, {"中", "\n"}}, 2);
    const QString path = filePath(kItemTableFileName);
    QVERIFY(saveItemTableFile(table, path).ok());
    const QByteArray file = readBytes(path);
    // One object per row, keyed by column number. The quote, slash and backslash are escaped, the
    // line break is written raw, and the whole text is then converted to code page 936.
    const QByteArray plain = toCodePage936("[{\"0\":\"a\",\"1\":\"b\\\"\\/\\\\\"},"
                                           "{\"0\":\"中\",\"1\":\"\n\"}]");
    // Enciphered under the item table's password with size code 0, byte for byte as
    // encipherByFormat builds it.
    QCOMPARE(file, encipherByFormat(plain, "qvtm"));
}

// A file made outside the program: written by hand from the format, members in another order,
// raw control characters inside strings, the usual escapes, a row without some members, text
// after the array, and an extra column.
void TestStateFiles::itemTableHandMadeFile()
{
    QString json =
        "[{\"1\":\"选择\",\"0\":\"序号\",\"2\":\"名称\",\"3\":\"\",\"4\":\"\",\"5\":\"\","
        "\"6\":\"\",\"7\":\"\",\"8\":\"\",\"9\":\"\",\"10\":\"\",\"11\":\"\","
        "\"12\":\"尺码\"},"
        "{\"2\":\"raw\ttab\r\nbreak\",\"0\":\"1\",\"1\":\" \",\"12\":\"\\u0041\\n\"},"
        "{\"0\":\"2\",\"07\":\"not a column\",\"99\":\"beyond\"}]trailing garbage";
    writeBytes(filePath(kItemTableFileName), encipherByFormat(toCodePage936(json), "qvtm"));

    ItemTable table;
    // Loads even though text follows the closing bracket and strings hold raw control characters.
    QVERIFY(loadItemTableFile(table, filePath(kItemTableFileName)).ok());
    // Three rows; the column count, 13, comes from the members of the first object.
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.colCount(), 13);
    QCOMPARE(table.cell(0, 0), "序号");
    QCOMPARE(table.cell(12, 0), "尺码");
    QCOMPARE(table.cell(2, 1), "raw\ttab\r\nbreak");
    QCOMPARE(table.cell(12, 1), "A\n");
    // The blank in column 1 marks row 1 as selected; the header row is not.
    QCOMPARE(table.selectedRows(), QList<int>{1});
    QCOMPARE(table.cell(0, 2), "2");
    // "07" is not read as column 7, and "99" lies beyond the 13 columns; both are dropped. Row 2's
    // missing members read as empty.
    QCOMPARE(table.cell(7, 2), QString());
    QCOMPARE(table.cell(2, 2), QString());
}

void TestStateFiles::itemTableFailuresLeaveTable_data()
{
    QTest::addColumn<QByteArray>("file");
    const auto cipher = [](const QByteArray &plain) { return encipherByFormat(plain, "qvtm"); };
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not hexadecimal") << QByteArray("this is not a cipher text");
    // Ten digits fewer is five bytes short of the last block.
    QTest::newRow("cut short") << cipher("[{\"0\":\"a\"}]").chopped(10);
    // Enciphered under the link list's password, so it does not decipher to this JSON.
    QTest::newRow("another password") << encipherByFormat("[{\"0\":\"a\"}]", "vorn");
    QTest::newRow("not json") << cipher("<html>");
    QTest::newRow("object, not array") << cipher("{\"0\":\"a\"}");
    // An empty array, or a first element that is not an object or has no members, gives no
    // columns.
    QTest::newRow("empty array") << cipher("[]");
    QTest::newRow("first element not an object") << cipher("[\"a\",{\"0\":\"b\"}]");
    QTest::newRow("first element without members") << cipher("[{},{\"0\":\"b\"}]");
    QTest::newRow("unterminated") << cipher("[{\"0\":\"a\"},{\"0\":\"b");

    // A small file claiming more than a million cells.
    QByteArray wide = "[{";
    // 1100 members in the first object and 1000 empty objects after it give 1100 × 1001 =
    // 1,101,100 cells from a small file.
    for (int j = 0; j < 1100; ++j)
        wide += (j ? ",\"" : "\"") + QByteArray::number(j) + "\":\"\"";
    wide += '}' + QByteArray(",{}").repeated(1000) + ']';
    QTest::newRow("claims a million cells") << cipher(wide);
}

void TestStateFiles::itemTableFailuresLeaveTable()
{
    QFETCH(QByteArray, file);
    const QString path = filePath(kItemTableFileName);
    writeBytes(path, file);
    ItemTable table;
    table.replaceAll(sampleRows(), 12);
    const Rows before = table.snapshot();
    // Each failure leaves the earlier rows and the 12 columns as they were.
    QVERIFY(!loadItemTableFile(table, path).ok());
    QCOMPARE(table.snapshot(), before);
    QCOMPARE(table.colCount(), 12);
}

void TestStateFiles::linkListRoundTrip_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("restored");
    // Entries are split at blanks and commas on the way back.
    QTest::newRow("blank and comma split entries")
        << QStringList{"red blue", "green,black"} << QStringList{"red", "blue", "green", "black"};
    // Empty and blank entries are dropped.
    QTest::newRow("empty entries dropped")
        << QStringList{"a", "", " ", "b"} << QStringList{"a", "b"};
    QTest::newRow("addresses") << QStringList{"https://item.example/item.htm?id=1",
                                              "https://item.example/item.htm?id=2"}
                               << QStringList{"https://item.example/item.htm?id=1",
                                              "https://item.example/item.htm?id=2"};
    QTest::newRow("chinese") << QStringList{"店铺分类", "宝贝"} << QStringList{"店铺分类", "宝贝"};
}

void TestStateFiles::linkListRoundTrip()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, restored);
    LinkList saved;
    saved.replaceAll(entries);
    const QString path = filePath(kLinkListFileName);
    QVERIFY(saveLinkListFile(saved, path).ok());
    LinkList links;
    // A stale entry shows whether loading replaces the list.
    links.replaceAll({"stale"});
    QVERIFY(loadLinkListFile(links, path).ok());
    QCOMPARE(links.entries(), restored);
}

void TestStateFiles::linkListFileFormat()
{
    LinkList links;
    links.replaceAll({"a", "链接"});
    const QString path = filePath(kLinkListFileName);
    QVERIFY(saveLinkListFile(links, path).ok());
    // Entries are joined by CRLF with none after the last, converted to code page 936, and
    // enciphered under the link list's password.
    QCOMPARE(readBytes(path), encipherByFormat("a\r\n" + toCodePage936("链接"), "vorn"));
}

void TestStateFiles::linkListEmptiedIsSavedEmpty()
{
    const QString path = filePath(kLinkListFileName);
    LinkList links;
    links.replaceAll({"old"});
    QVERIFY(saveLinkListFile(links, path).ok());
    links.clear();
    QVERIFY(saveLinkListFile(links, path).ok());
    // The length prefix alone: not an empty file, which counts as damaged.
    QCOMPARE(readBytes(path), QByteArray("0000000000000000"));
    links.replaceAll({"stale"});
    QVERIFY(loadLinkListFile(links, path).ok());
    QCOMPARE(links.entries(), QStringList());

    // A hand-made cipher text of blanks is an empty list as well.
    writeBytes(path, encipherByFormat(" \r\n ", "vorn"));
    // The digest from the last save would not match this hand-made file of blanks and a line
    // break. So the digest is removed and the file is read unchecked.
    QFile::remove(digestPath(path));
    links.replaceAll({"stale"});
    QVERIFY(loadLinkListFile(links, path).ok());
    QCOMPARE(links.entries(), QStringList());
}

void TestStateFiles::linkListDamagedFile()
{
    const QString path = filePath(kLinkListFileName);
    // The prefix plus 2 bytes of blocks, which is not a multiple of 16.
    writeBytes(path, "03000000000000001234");
    LinkList links;
    links.replaceAll({"kept"});
    const StateResult result = loadLinkListFile(links, path);
    // The error carries the cipher error's text after a lead-in saying the link list file is
    // damaged, and the list keeps its entry.
    QVERIFY(result.error.contains(kInvalidBufferSize));
    QVERIFY(result.error.startsWith(QStringLiteral("链接列表文件已损坏")));
    QCOMPARE(links.entries(), QStringList{"kept"});
    // A missing file also fails to load.
    QVERIFY(!loadLinkListFile(links, filePath("missing")).ok());
}

void TestStateFiles::interruptedWriteKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    // Each row's writer writes the earlier content (false) or a larger later content (true). The
    // checker tells whether the file still reads as the earlier content.
    QTest::addColumn<std::function<StateResult(const QString &, bool)>>("write");
    QTest::addColumn<std::function<bool(const QString &)>>("holdsEarlier");

    QTest::newRow("settings") << kSettingsFileName
                              << std::function([](const QString &path, bool later) {
                                     return writeSettingsFile(
                                         path, later ? settingsOf(2, 2, QString(500, u'x'), "new")
                                                     : settingsOf(1, 1, "earlier", "old"));
                                 })
                              << std::function([](const QString &path) {
                                     return readSettingsFile(path) ==
                                            settingsOf(1, 1, "earlier", "old");
                                 });
    QTest::newRow("item table")
        << kItemTableFileName << std::function([](const QString &path, bool later) {
               ItemTable table;
               table.replaceAll(later ? Rows(200, QStringList(12, "page text")) : sampleRows(), 12);
               return saveItemTableFile(table, path);
           })
        << std::function([](const QString &path) {
               ItemTable table;
               return loadItemTableFile(table, path).ok() && table.rowCount() == 3 &&
                      table.cell(2, 1) == "标题";
           });
    QTest::newRow("link list") << kLinkListFileName
                               << std::function([](const QString &path, bool later) {
                                      LinkList links;
                                      links.replaceAll(
                                          later ? QStringList(100, "https://item.example/new")
                                                : QStringList{"earlier"});
                                      return saveLinkListFile(links, path);
                                  })
                               << std::function([](const QString &path) {
                                      LinkList links;
                                      return loadLinkListFile(links, path).ok() &&
                                             links.entries() == QStringList{"earlier"};
                                  });
}

void TestStateFiles::interruptedWriteKeepsEarlierFile()
{
    QFETCH(QString, name);
    QFETCH(std::function<StateResult(const QString &, bool)>, write);
    QFETCH(std::function<bool(const QString &)>, holdsEarlier);
    const QString path = filePath(name);
    QVERIFY(write(path, false).ok());
    const QByteArray earlier = readBytes(path);
    StateResult result;
    {
        // The limit is half the earlier file's size, so writing the larger later file fails part
        // way. Leaving the block restores the limit before the checks.
        FileSizeLimit limit(static_cast<rlim_t>(earlier.size() / 2));
        result = write(path, true);
    }
    QVERIFY(!result.ok());
    // The error names the file in native separators.
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
    // The earlier file keeps every byte and still loads.
    QCOMPARE(readBytes(path), earlier);
    QVERIFY(holdsEarlier(path));
    // The earlier file keeps its digest (the settings file has none).
    QStringList files{name};
    if (name != kSettingsFileName)
        files << name + kDigestSuffix;
    // Hidden files are listed too: only the file and its digest remain, with no partial file left
    // beside them.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), files);
}

void TestStateFiles::digestBesideEachSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("item table") << kItemTableFileName;
    QTest::newRow("link list") << kLinkListFileName;
}

void TestStateFiles::digestBesideEachSave()
{
    QFETCH(QString, name);
    const QString path = filePath(name);
    // saveSample writes the file and its digest beside it.
    saveSample(path);
    // A sha256sum line: the user can check the file by hand.
    QProcess check;
    check.setWorkingDirectory(m_dir->path());
    // sha256sum --check reads the digest file's lines as a hash and a file name relative to the
    // working folder. With --status, exit code 0 means every hash matches.
    check.start(QStringLiteral("sha256sum"), {QStringLiteral("--check"), QStringLiteral("--status"),
                                              QFileInfo(digestPath(path)).fileName()});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(loadSample(path).result.ok());

    // A file saved before digests were written is read unchecked, as it always was.
    QVERIFY(QFile::remove(digestPath(path)));
    QVERIFY(loadSample(path).result.ok());
    // The next save writes the digest again.
    saveSample(path);
    QVERIFY(QFile::exists(digestPath(path)));
    QVERIFY(loadSample(path).result.ok());
}

void TestStateFiles::damagedFileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withDigest");
    QTest::addColumn<std::function<QByteArray(const QByteArray &, const QString &)>>("damage");

    using Damage = std::function<QByteArray(const QByteArray &, const QString &)>;
    // Leaves an odd number of digits.
    const Damage oneByteShort = [](const QByteArray &bytes, const QString &) {
        return bytes.chopped(1);
    };
    const Damage empty = [](const QByteArray &, const QString &) { return QByteArray(); };
    // The same plain text under the other file's password.
    const Damage wrongKey = [](const QByteArray &bytes, const QString &path) {
        // Deciphers with the file's own password and enciphers the same bytes under the other
        // kind's password, using size code 0 both ways.
        const QByteArray other = isItemTable(path) ? "vorn" : "qvtm";
        return encipherBytes(decipherBytes(bytes, passwordOf(path), 0), other, 0);
    };
    const Damage randomBytes = [](const QByteArray &bytes, const QString &) {
        // Fixed seeds give the same damage on every run.
        QRandomGenerator random(7);
        // Random bytes of the same length, mostly not hex digits.
        QByteArray noise(bytes.size(), '\0');
        for (char &c : noise)
            c = char(random.bounded(256));
        return noise;
    };
    // Well-formed cipher text of the right length that is not the file's.
    const Damage randomDigits = [](const QByteArray &bytes, const QString &) {
        QRandomGenerator random(11);
        QByteArray digits = bytes;
        for (char &c : digits)
            c = "0123456789ABCDEF"[random.bounded(16)];
        return digits;
    };
    const Damage oneBlockShort = [](const QByteArray &bytes, const QString &) {
        // 32 digits are one 16-byte block, so the length prefix claims more than the blocks hold.
        return bytes.chopped(32);
    };

    for (const QString &name : {kItemTableFileName, kLinkListFileName}) {
        // Row names join the file name, the damage and whether the digest was kept.
        const auto row = [&](const char *what, bool withDigest, const Damage &damage) {
            QTest::addRow("%s, %s, %s", qPrintable(name), what,
                          withDigest ? "with digest" : "older save")
                << name << withDigest << damage;
        };
        row("one byte short", true, oneByteShort);
        row("zero length", true, empty);
        row("wrong key", true, wrongKey);
        row("random bytes", true, randomBytes);
        row("random digits", true, randomDigits);
        row("one cipher block short", true, oneBlockShort);
        // What the content itself shows is refused without a digest too.
        row("one byte short", false, oneByteShort);
        row("zero length", false, empty);
        row("random bytes", false, randomBytes);
    }
    // Without a digest, the wrong key is refused for the item table, whose deciphered bytes must
    // also form a table.
    QTest::newRow("grid.db, wrong key, older save") << kItemTableFileName << false << wrongKey;
}

void TestStateFiles::damagedFileIsRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, withDigest);
    using Damage = std::function<QByteArray(const QByteArray &, const QString &)>;
    QFETCH(Damage, damage);
    const QString path = filePath(name);
    saveSample(path);
    // Removing the digest makes the file look like a save from before digests.
    if (!withDigest)
        QVERIFY(QFile::remove(digestPath(path)));
    // Each damage works on the saved bytes and the path, which picks the password.
    writeBytes(path, damage(readBytes(path), path));

    const LoadOutcome loaded = loadSample(path);
    QVERIFY(!loaded.result.ok());
    // The failed load left the preloaded content in place.
    QVERIFY(loaded.untouched);
}

void TestStateFiles::everyDigitChangeIsRefused_data()
{
    // The same rows: item table and link list, by name.
    digestBesideEachSave_data();
}

// Most single-digit changes decipher to a garbled but well-formed text; the digest catches each.
void TestStateFiles::everyDigitChangeIsRefused()
{
    QFETCH(QString, name);
    const QString path = filePath(name);
    saveSample(path);
    const QByteArray saved = readBytes(path);
    for (qsizetype i = 0; i < saved.size(); ++i) {
        QByteArray changed = saved;
        // Every position becomes '7', or 'C' where it already is '7'. It stays a hex digit, so the
        // hex checks pass and the load must be refused on other grounds. The index is printed on
        // failure.
        changed[i] = changed[i] == '7' ? 'C' : '7';
        writeBytes(path, changed);
        const LoadOutcome loaded = loadSample(path);
        QVERIFY2(!loaded.result.ok() && loaded.untouched, qPrintable(QString::number(i)));
    }
}

void TestStateFiles::damagedFileKeptAside()
{
    const QString path = filePath(kItemTableFileName);
    saveSample(path);
    // One digit short, so the file is damaged while its digest still matches the save.
    const QByteArray damaged = readBytes(path).chopped(1);
    writeBytes(path, damaged);
    const QByteArray digest = readBytes(digestPath(path));
    // A fixed time makes the kept-aside name predictable.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));

    const KeptAside kept = keepDamagedFileAside(path, when);
    QVERIFY2(kept.error.isEmpty(), qPrintable(kept.error));
    // The suffix is the time as year, month and day digits, a dash, then hour, minute and second
    // digits.
    QCOMPARE(kept.path, path + ".damaged-20240506-070809");
    QCOMPARE(readBytes(kept.path), damaged);
    // The digest moves with the file under the new name, and neither stays at the old path.
    QCOMPARE(readBytes(digestPath(kept.path)), digest);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(digestPath(path)));

    // A second damaged file in the same second does not replace the first.
    writeBytes(path, "second");
    // A second file in the same second gets -2 added instead of replacing the first copy.
    const KeptAside second = keepDamagedFileAside(path, when);
    QCOMPARE(second.path, path + ".damaged-20240506-070809-2");
    QCOMPARE(readBytes(second.path), QByteArray("second"));
    QCOMPARE(readBytes(kept.path), damaged);

    // With nothing left at the path, the result has no path and an error naming the file.
    const KeptAside missing = keepDamagedFileAside(path, when);
    QVERIFY(missing.path.isEmpty());
    QVERIFY(missing.error.contains(QDir::toNativeSeparators(path)));
}

QTEST_GUILESS_MAIN(TestStateFiles)
#include "test_statefiles.moc"
