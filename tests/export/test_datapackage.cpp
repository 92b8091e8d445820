// SPDX-License-Identifier: MIT
#include "export/DataPackage.h"
#include "tests/support/PackageReader.h"
#include "util/Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Registers PackageRow with Qt's meta-type system so a QTest data column can hold it through
// addColumn<PackageRow> and QFETCH.
Q_DECLARE_METATYPE(PackageRow)

namespace {

// The one data line of a package holding the row alone, read back into its fields.
QStringList writtenFields(const QString &rowTemplate, const PackageRow &row)
{
    DataPackageWriter writer(rowTemplate);
    writer.appendRow(row);
    // A package with one row reads back as exactly four lines: the version, the keys, the captions
    // and then the row. Any other count returns a sentinel list, so the comparison in the caller
    // fails and shows why instead of reading past the end with at(3).
    const std::optional<QStringList> lines = packageLines(writer.bytes());
    if (!lines || lines->size() != 4)
        return {QStringLiteral("<package not readable>")};
    // A second, different sentinel lets a failing comparison tell a line that could not be parsed
    // apart from a package that could not be read.
    const std::optional<QStringList> fields = readFields(lines->at(3));
    return fields ? *fields : QStringList{QStringLiteral("<line not readable>")};
}

// Every character a value can break a line with.
const QString kHostile = QStringLiteral("a,b \"c\"\td\r\ne\nf\rg");
// What a reader gets back of it: line breaks gone, the tab a blank.
const QString kHostileRead = QStringLiteral("a,b \"c\" defg");

} // namespace

// Checks the text DataPackageWriter builds, the names packagePaths derives, writing to disk, and
// how Config::load picks up the row template.
class TestDataPackage : public QObject
{
    Q_OBJECT

private slots:
    void noRowsGivesHeaderOnly();
    void packagePaths_data();
    void packagePaths();
    void dataLine_data();
    void dataLine();
    void builtInTemplateTakesEveryValue();
    void writeIsAtomic();
    void writeFailureIsReported();
    void configuredTemplate_data();
    void configuredTemplate();
};

// A writer with no rows still gives the three header lines. With the default template these are 60
// tab-separated keys and 60 captions.
void TestDataPackage::noRowsGivesHeaderOnly()
{
    const DataPackageWriter writer(Config::defaults().rowTemplate);
    const std::optional<QStringList> lines = packageLines(writer.bytes());
    QVERIFY(lines);
    // No data line follows the header lines when no row was appended.
    QCOMPARE(lines->size(), 3);
    QCOMPARE(lines->at(0), QStringLiteral("version 1.00"));
    const QStringList keys = lines->at(1).split(u'\t');
    const QStringList captions = lines->at(2).split(u'\t');
    // builtInTemplateTakesEveryValue expects this same count of 60 in a written data line.
    QCOMPARE(keys.size(), 60);
    QCOMPARE(captions.size(), 60);
    // The spellings the upload tool expects, odd ones included.
    QCOMPARE(keys.first(), QStringLiteral("title"));
    QCOMPARE(captions.first(), QStringLiteral("宝贝名称"));
    QCOMPARE(keys[41], QStringLiteral("is_lighting_consigment"));
    QCOMPARE(keys[43], QStringLiteral("foodparame"));
    QCOMPARE(captions[55], QStringLiteral("sku 条形码"));
    QCOMPARE(captions[56], QStringLiteral("7天退货"));
    QCOMPARE(keys.last(), QStringLiteral("input_custom_cpv"));
    QCOMPARE(captions.last(), QStringLiteral("自定义属性值"));
}

// Both rows expect the same results, so a folder that already ends in a separator must not get a
// second one before the file name.
void TestDataPackage::packagePaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pictureFolder");
    const QString sep = QDir::separator();
    QTest::newRow("folder") << "/out"
                            << "/out" + sep + "QRD_20150102103002123.csv"
                            << "/out" + sep + "QRD_20150102103002123";
    QTest::newRow("folder ending in a separator")
        << "/out" + sep << "/out" + sep + "QRD_20150102103002123.csv"
        << "/out" + sep + "QRD_20150102103002123";
}

void TestDataPackage::packagePaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, pictureFolder);
    // The clock's year, month, day, hour, minute, second and milliseconds run together after QRD_,
    // as the expected names show. The picture folder is the same name without .csv.
    const QDateTime clock(QDate(2015, 1, 2), QTime(10, 30, 2, 123));
    // The call is qualified with :: because the slot itself is named packagePaths.
    const PackagePaths paths = ::packagePaths(folder, clock);
    QCOMPARE(paths.file, file);
    QCOMPARE(paths.pictureFolder, pictureFolder);
}

void TestDataPackage::dataLine_data()
{
    QTest::addColumn<QString>("rowTemplate");
    QTest::addColumn<PackageRow>("row");
    QTest::addColumn<QStringList>("fields");

    // One placeholder may appear in both a quoted and an unquoted field, and each use is
    // substituted.
    QTest::newRow("title twice") << "\"k_title\",k_title" << PackageRow{.title = "连衣裙"}
                                 << QStringList{"连衣裙", "连衣裙"};
    // An empty template still gives one empty field, not zero fields.
    QTest::newRow("empty template") << QString() << PackageRow{.title = "x"} << QStringList{""};
    // Values are substituted once. Placeholder names that appear inside a value, such as k_title
    // in the description, stay as literal text and are not expanded again.
    QTest::newRow("value holding placeholder names")
        << "\"k_desc\",k_id,\"k_title\""
        << PackageRow{.title = "k_desc",
                      .categoryId = "50010850",
                      .description = "stock_id k_title"}
        << QStringList{"stock_id k_title", "50010850", "k_desc"};
    // Each placeholder has to be matched as a whole name. A shorter name found inside a longer one
    // must not take its place, which would leave the rest of the longer name behind.
    QTest::newRow("longer placeholder not cut short")
        << "\"k_user_input_id\",\"k1_sell_prop_desc\",\"k_sell_prop\""
        << PackageRow{.stockUnits = "s", .userInputIds = "u", .salePropertyValues = "v"}
        << QStringList{"u", "v", "s"};
    // A comma inside a quoted field's value reads back as part of one field, not as two fields.
    QTest::newRow("comma in a title stays")
        << "\"k_title\",k_price" << PackageRow{.title = "红色,蓝色", .price = "99"}
        << QStringList{"红色,蓝色", "99"};
    QTest::newRow("quotes in a quoted field")
        << "\"k_title\"" << PackageRow{.title = "\"新款\" 5\""} << QStringList{"\"新款\" 5\""};
    // Quotes in the value of an unquoted field, and in the literal text around it, come back
    // unchanged.
    QTest::newRow("quote in an unquoted field")
        << "k_price,k_qty" << PackageRow{.price = "\"12\"3", .quantity = "7"}
        << QStringList{"\"12\"3", "7"};
    // Literal text next to a placeholder is kept: "id-" followed by the value.
    QTest::newRow("unquoted field with literal text")
        << "id-k_id" << PackageRow{.categoryId = "a\"b"} << QStringList{"id-a\"b"};
    QTest::newRow("tabs and line breaks in every field")
        << "\"k_title\",k_price,\"k_desc\""
        << PackageRow{.title = kHostile, .price = kHostile, .description = kHostile}
        << QStringList{kHostileRead, kHostileRead, kHostileRead};
    // A tab that is part of the template's own text also becomes a blank. A quoted literal such as
    // "c" reads back as c.
    QTest::newRow("tab in the template's own text")
        << "a\tb,\"c\"" << PackageRow{} << QStringList{"a b", "c"};
    // Empty row members give empty fields, and the quoted empty literal gives an empty field too.
    QTest::newRow("empty values") << "\"k_title\",k_price,\"\"" << PackageRow{}
                                  << QStringList{"", "", ""};
}

void TestDataPackage::dataLine()
{
    QFETCH(QString, rowTemplate);
    QFETCH(PackageRow, row);
    QFETCH(QStringList, fields);
    QCOMPARE(writtenFields(rowTemplate, row), fields);
}

void TestDataPackage::builtInTemplateTakesEveryValue()
{
    // Each value holds every troublesome character and a placeholder name besides.
    auto value = [](const char *name) { return QString::fromLatin1(name) + kHostile + "k_id"; };
    // Positional aggregate initialisation fills the PackageRow members in their declared order.
    // The column checks below show which member each name goes to.
    const PackageRow row{value("title"),     value("cid"), value("price"),    value("province"),
                         value("city"),      value("qty"), value("desc"),     value("props"),
                         value("pic"),       value("sku"), value("inputIds"), value("inputValues"),
                         value("saleValues")};
    const QStringList fields = writtenFields(Config::defaults().rowTemplate, row);
    // Getting 60 fields back shows that no comma, quote or line break in any value split a field
    // or merged two fields.
    QCOMPARE(fields.size(), 60);
    const QStringList &keys = datapackage::columnKeys();
    // Looks up the key's index in datapackage::columnKeys(). An unknown key gives -1, and value()
    // then returns an empty string, so the comparison fails.
    auto column = [&](const char *key) { return fields.value(keys.indexOf(QLatin1String(key))); };
    // The expected text has kHostileRead in place of kHostile and keeps "k_id" as literal text,
    // because a value is never substituted a second time.
    auto read = [](const char *name) { return QString::fromLatin1(name) + kHostileRead + "k_id"; };
    QCOMPARE(column("title"), read("title"));
    QCOMPARE(column("cid"), read("cid"));
    QCOMPARE(column("price"), read("price"));
    QCOMPARE(column("location_state"), read("province"));
    QCOMPARE(column("location_city"), read("city"));
    QCOMPARE(column("num"), read("qty"));
    QCOMPARE(column("description"), read("desc"));
    QCOMPARE(column("cateProps"), read("props"));
    QCOMPARE(column("picture"), read("pic"));
    QCOMPARE(column("skuProps"), read("sku"));
    QCOMPARE(column("inputPids"), read("inputIds"));
    QCOMPARE(column("inputValues"), read("inputValues"));
    QCOMPARE(column("propAlias"), read("saleValues"));
    // A new item at a fixed price, valid for 7 days, put into the warehouse.
    QCOMPARE(column("stuff_status"), QStringLiteral("1"));
    QCOMPARE(column("item_type"), QStringLiteral("1"));
    QCOMPARE(column("valid_thru"), QStringLiteral("7"));
    QCOMPARE(column("approve_status"), QStringLiteral("1"));
}

void TestDataPackage::writeIsAtomic()
{
    // Uses a fresh temporary directory, so the file listing at the end sees only what this test
    // left there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QRD_20150102103002123.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new package. If the file were overwritten in place
    // without truncation, its tail would survive and the byte comparison below would fail.
    old.write("an older package, much longer than the new one will be");
    old.close();

    DataPackageWriter writer(QStringLiteral("\"k_title\",k_price"));
    writer.appendRow(PackageRow{.title = "标题", .price = "9"});
    writer.appendRow(PackageRow{.title = "第二", .price = "10"});
    // rowCount() counts the rows appended so far.
    QCOMPARE(writer.rowCount(), 2);
    const StateResult result = writer.write(path);
    QVERIFY2(result.ok(), qPrintable(result.error));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file has to match the in-memory bytes exactly: no leftover of the old file and nothing
    // extra.
    QCOMPARE(written.readAll(), writer.bytes());
    // Only the package itself is left in the directory, so no temporary or side file remains after
    // a successful write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

void TestDataPackage::writeFailureIsReported()
{
    QTemporaryDir dir;
    // The folder "gone" is never created, so writing into it has to fail.
    const QString path = dir.filePath(QStringLiteral("gone/QRD_20150102103002123.csv"));
    const DataPackageWriter writer(QStringLiteral("k_title"));
    const StateResult result = writer.write(path);
    QVERIFY(!result.ok());
    // The error text has to name the file that could not be written.
    QVERIFY(result.error.contains(QStringLiteral("QRD_20150102103002123.csv")));
    QVERIFY(!QFile::exists(path));
}

void TestDataPackage::configuredTemplate_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("rowTemplate");
    // The template holds quoted fields, commas, a quoted empty field, the bare literals 1 and 7,
    // and a semicolon inside quotes. It has 5 commas, so it gives 6 fields.
    const QString configured = QStringLiteral("\"k_title\",k_id,\"\",1,\"k_desc;x\",7");
    const QByteArray line = "rowTemplate=" + configured.toUtf8();
    QTest::newRow("quoted fields and commas") << "[values]\n" + line + "\n" << configured;
    // The trailing "; the package line" and the blanks before it are dropped as a comment. The
    // semicolon inside the quoted "k_desc;x" is not treated as the start of a comment.
    QTest::newRow("comment after it") << "[values]\n" + line + "   ; the package line\n"
                                      << configured;
    // With CRLF line ends, the carriage returns must not stick to the value, and the keys of the
    // other section must not leak into it.
    QTest::newRow("windows line ends")
        << "[hosts]\r\nproperty=127.0.0.1\r\n[values]\r\n" + line + "\r\nHead=http://\r\n"
        << configured;
    // A UTF-8 byte-order mark in front of the first section header must not stop [values] from
    // being found. This file also has no final newline.
    QTest::newRow("file with a byte-order mark") << "\xEF\xBB\xBF[values]\n" + line << configured;
    // A key that is present but empty gives an empty template, not the default one.
    QTest::newRow("configured empty") << QByteArray("[values]\nrowTemplate=\n") << QString();
    // A missing key, or a key under another section, falls back to the default template.
    QTest::newRow("not configured")
        << QByteArray("[values]\nHead=http://\n") << Config::defaults().rowTemplate;
    QTest::newRow("in another section") << "[hosts]\n" + line + "\n"
                                        << Config::defaults().rowTemplate;
}

void TestDataPackage::configuredTemplate()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, rowTemplate);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("quorvel.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    const Config config = Config::load(file.fileName());
    QCOMPARE(config.rowTemplate, rowTemplate);
    // The field count of a written line equals the template's commas plus one. That gives 6 for
    // the configured template and 1 for an empty one, and it holds because none of these templates
    // has a comma inside quotes.
    QCOMPARE(writtenFields(config.rowTemplate, PackageRow{.title = "t"}).size(),
             rowTemplate.count(u',') + 1);
}

QTEST_GUILESS_MAIN(TestDataPackage)
#include "test_datapackage.moc"
