// SPDX-License-Identifier: MIT
#include "export/DataPackage.h"
#include "export/ItemValues.h"
#include "export/PackageExport.h"
#include "harvest/ItemTable.h"
#include "pictures/PackagePictures.h"
#include "storage/PageCache.h"
#include "tests/support/PackageReader.h"
#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"
#include "util/DigitsAndDigest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// kPropertyQuery is the exact path and query of the property request for category 50010850. Tests
// route it and count requests against it.
const QString kPropertyPath = QStringLiteral("/apitools/ajax_props.do");
const QString kPropertyQuery = QStringLiteral("/apitools/ajax_props.do?act=props&cid=50010850");

QByteArray readBytes(const QString &path)
{
    // Gives an empty array when the file cannot be opened, so a comparison fails instead of the
    // test aborting.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The field of a data line under the column key.
QString field(const QStringList &fields, const char *key)
{
    // A key missing from columnKeys() gives index -1, and value() then returns an empty string.
    return fields.value(datapackage::columnKeys().indexOf(QLatin1String(key)));
}

// Serves the body as JavaScript, the content type used for the detail data and the property
// answer.
market::Route routeOf(const QByteArray &body)
{
    market::Route route;
    route.contentType = "application/javascript; charset=utf-8";
    route.body = body;
    return route;
}

} // namespace

// Runs PackageExport from an ItemTable through a local MarketServer, a PageCache and a
// RecordingWindow, then reads back the written package, the saved pictures and the window's
// events.
class TestPackageExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void taobaoRowThroughTheMarketplace();
    void basicValues_data();
    void basicValues();
    void saleValues_data();
    void saleValues();
    void picturesWrittenIntoTheFolder_data();
    void picturesWrittenIntoTheFolder();
    void categoryFetchedOnceAcrossRows();
    void failedPropertyAnswerIsAskedAgain();
    void logAndCountOfARun_data();
    void logAndCountOfARun();
    void packageThatCannotBeWrittenIsAFailure();
    void rowDeletedDuringTheRunIsLeftOut();
    void stoppedRunLeavesNoPackage();

private:
    // Points the property host and the new picture host at the local server. The old picture host
    // is a name that the server never serves.
    Config config() const;
    // A data row with the fixture page, selected.
    void appendItemRow(const QString &title = QStringLiteral("碎花连衣裙, 夏季 \"新款\""));
    // With no save callback, the job gets an empty SavePicture. With no stop callback, the run is
    // never asked to stop.
    PackageExport::Result exportRows(PackageExport::SavePicture save = {},
                                     std::function<bool()> stop = {});
    QStringList dataLines() const;
    // Gives the local server's full URL for a picture under /bao/uploaded/. The expected picture
    // names are MD5 digests of exactly these URLs.
    QString pictureAddress(const QString &path) const
    {
        return m_server.url(QStringLiteral("/bao/uploaded/") + path);
    }

    // m_server lives for the whole test case. The members below are rebuilt in each init(), so
    // every test starts with an empty table, a new directory, a new cache and a new event log.
    market::MarketServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ItemTable> m_table;
    std::unique_ptr<PageCache> m_cache;
    std::unique_ptr<RecordingWindow> m_window;
    // Tests may change m_paths before exporting. packageThatCannotBeWrittenIsAFailure redirects
    // its file this way.
    PackagePaths m_paths;
};

void TestPackageExport::initTestCase()
{
    // The server is started once. Each init() only clears its request log and sets its routes
    // again.
    QVERIFY(m_server.start());
}

void TestPackageExport::init()
{
    // Clears the log so that requestCount sees only the requests of the current test.
    m_server.clearRequests();
    // /sib.htm serves the detail data, and kPropertyQuery serves the category's property answer. A
    // test may replace either route afterwards.
    m_server.route(QStringLiteral("/sib.htm"), routeOf(fixtureBytes("export/sib_3721.js")));
    m_server.route(kPropertyQuery, routeOf(fixtureBytes("export/props_50010850.js")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Uses the same clock as the DataPackage tests, so the package file is
    // QRD_20150102103002123.csv in the temporary directory.
    m_paths = packagePaths(m_dir->path(), QDateTime(QDate(2015, 1, 2), QTime(10, 30, 2, 123)));
    // The picture folder is made in advance. picturesWrittenIntoTheFolder removes it to check that
    // the export makes it again.
    QVERIFY(QDir().mkdir(m_paths.pictureFolder));
    m_table = std::make_unique<ItemTable>();
    m_table->resetTable();
    m_cache = std::make_unique<PageCache>(QStringLiteral("pw"), [](const QString &) {});
    // The cache file lives in the per-test directory, so no cached answer carries over from one
    // test to the next. Within one test it does persist across runs.
    QVERIFY(m_cache->open(m_dir->filePath(QStringLiteral("DB.sqlite"))));
    m_window = std::make_unique<RecordingWindow>();
}

Config TestPackageExport::config() const
{
    Config config = Config::defaults();
    // Each of the four timeouts is 2000, so a stalled request ends within two seconds instead of
    // hanging the test.
    config.timeouts = {2000, 2000, 2000, 2000};
    config.propertyHost = m_server.host();
    config.pictureHostOld = QStringLiteral("pics.example.com");
    config.pictureHostNew = m_server.host();
    return config;
}

void TestPackageExport::appendItemRow(const QString &title)
{
    // appendRow() returns the new row's number. Rows count from 1, as the later uses of row 1
    // show.
    const int row = m_table->appendRow().row;
    QString page = QString::fromUtf8(fixtureBytes("export/item_3721.htm"));
    // The fixture page holds DETAIL_HOST where its detail host belongs. Replacing it sends the
    // export's requests to the local server.
    page.replace(QStringLiteral("DETAIL_HOST"), m_server.host());
    m_table->setCell(ItemTable::ColTitle, row, title);
    m_table->setCell(ItemTable::ColDescription, row, QStringLiteral("<p>原描述</p>"));
    // The edited description holds a CRLF, a comma and a tab. The written description shows it is
    // used instead of ColDescription, with the line break gone and the tab turned into a blank.
    m_table->setCell(ItemTable::ColEditedDescription, row,
                     QStringLiteral("<p class=\"a\">第一行\r\n第二行,\t逗号</p>"));
    m_table->setCell(ItemTable::ColHtml, row, page);
    // 产地 is not a property of the category, so it gets no code in cateProps.
    m_table->setCell(ItemTable::ColProperties, row,
                     QStringLiteral("颜色分类:红色 蓝色,尺码:S,适用季节:夏季,产地:杭州"));
}

PackageExport::Result TestPackageExport::exportRows(PackageExport::SavePicture save,
                                                    std::function<bool()> stop)
{
    PackageExport job(*m_table, *m_window, DataSource::TaoBao, m_paths, config(), m_cache.get(),
                      std::move(save));
    return job.run(stop ? std::move(stop) : [] { return false; });
}

QStringList TestPackageExport::dataLines() const
{
    // Skips the version, key and caption lines. A package with fewer than three lines gives a
    // sentinel, so the count checks that follow fail.
    const std::optional<QStringList> lines = packageLines(readBytes(m_paths.file));
    if (!lines || lines->size() < 3)
        return {QStringLiteral("<package not readable>")};
    return lines->mid(3);
}

// Every value of a Taobao row, taken from the stored page, the detail data and the property
// answer that the marketplace serves, read back from the written package.
void TestPackageExport::taobaoRowThroughTheMarketplace()
{
    appendItemRow();
    QList<PackagePicture> saved;
    // This save callback records each picture instead of fetching it, and checks that every
    // picture goes into the package's picture folder.
    const PackageExport::Result result = exportRows(
        [&](WebClient &, const QString &folder, const PackagePicture &picture, const QString &) {
            QCOMPARE(folder, m_paths.pictureFolder);
            saved.append(picture);
        });
    QCOMPARE(result.outcome, PackageExport::Outcome::Written);
    QCOMPARE(result.rows, 1);

    const QStringList lines = dataLines();
    QCOMPARE(lines.size(), 1);
    const std::optional<QStringList> fields = readFields(lines[0]);
    QVERIFY(fields);
    QCOMPARE(fields->size(), 60);
    QCOMPARE(field(*fields, "title"), "碎花连衣裙, 夏季 \"新款\"");
    QCOMPARE(field(*fields, "cid"), "50010850");
    QCOMPARE(field(*fields, "price"), "99");
    QCOMPARE(field(*fields, "location_state"), "山西省");
    QCOMPARE(field(*fields, "location_city"), "太原市");
    QCOMPARE(field(*fields, "num"), "237");
    // The edited description is used, with the line break removed and the tab turned into a blank.
    QCOMPARE(field(*fields, "description"), "<p class=\"a\">第一行第二行, 逗号</p>");
    // 产地 is no property of the category: no code for it.
    QCOMPARE(field(*fields, "cateProps"),
             "1627207:28341;1627207:28340;20509:28314;122216347:29457");
    const QString front = pictureAddress(QStringLiteral("i1/front.jpg"));
    const QString back = pictureAddress(QStringLiteral("i2/back.png"));
    const QString red = pictureAddress(QStringLiteral("i3/red.jpg"));
    const QString blue = pictureAddress(QStringLiteral("i4/blue.jpg"));
    // Main pictures are listed as lower-case MD5 of the URL with ":1:<index>:|;". Swatch pictures
    // use md5HexOfText without toLower, with ":2:0:" and their sale-property pair.
    QCOMPARE(field(*fields, "picture"), md5HexOfText(front).toLower() + ":1:0:|;" +
                                            md5HexOfText(back).toLower() + ":1:1:|;" +
                                            md5HexOfText(red) + ":2:0:1627207:28341|;" +
                                            md5HexOfText(blue) + ":2:0:1627207:28340|;");
    // The first unit, right after the opening brace, is there too.
    QCOMPARE(field(*fields, "skuProps"),
             "99:5::1627207:28341;20509:28314;99:0::1627207:28340;20509:28315;");
    QCOMPARE(field(*fields, "inputPids"), QString());
    QCOMPARE(field(*fields, "inputValues"), QString());
    QCOMPARE(field(*fields, "propAlias"),
             "1627207:28341:红色;1627207:28340:蓝色;20509:28314:S;20509:28315:M;");

    // Pictures are handed to the save callback in list order, main pictures first. Each file name
    // is the listed name with .tbi added.
    const QList<PackagePicture> pictures = {{front, md5HexOfText(front).toLower() + ".tbi"},
                                            {back, md5HexOfText(back).toLower() + ".tbi"},
                                            {red, md5HexOfText(red) + ".tbi"},
                                            {blue, md5HexOfText(blue) + ".tbi"}};
    QCOMPARE(saved, pictures);

    // Log lines name the item as 宝贝, then the title inside “ ”, then a trailing blank.
    const QString title = QStringLiteral("宝贝 “碎花连衣裙, 夏季 \"新款\"” ");
    // Progress goes to 0/1 before the row and 1/1 after it. At the end it is reset to 0/0, and the
    // button caption is restored before the window goes idle.
    QCOMPARE(m_window->events(),
             QStringList({"clearlog", "log 开始下载...", "busy", "caption Button9 导出中..",
                          "export 0/1", "log " + title + "开始下载...",
                          "log " + title + "正在下载商品主图......", "log " + title + "下载完毕.",
                          "export 1/1", "log ★★★已经全部下载完毕★★★", "count 导出记录[1]条",
                          "export 0/0", "caption Button9 导出CSV", "idle"}));
}

void TestPackageExport::basicValues_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("titleCell");
    QTest::addColumn<QString>("stockUnitData");
    QTest::addColumn<QStringList>("expected"); // title, category, price, province, city

    // The page has a title with a " -淘宝网" suffix and blanks, a category in data-catid, and a price
    // inside tb-rmb-num, where %1 is the price text.
    const QString page = QStringLiteral("<title> 连衣裙女装-淘宝网</title><i data-catid=\"16\">"
                                        "<em class=\"tb-rmb-num\">%1</em>");
    // The title cell is trimmed and wins over the page title. " 99.00 " becomes 99. sendCity
    // "浙江杭州" splits into 浙江 and 杭州.
    QTest::newRow("title cell wins over the page's")
        << 0 << page.arg(" 99.00 ") << QStringLiteral(" 改过的标题 ")
        << QStringLiteral("\"sendCity\":\"浙江杭州\"")
        << QStringList{"改过的标题", "16", "99", "浙江", "杭州"};
    // A price range "10.00-20.00" becomes "10-20". With no sendCity data, the province and the
    // city stay empty.
    QTest::newRow("empty title cell: the page's title")
        << 0 << page.arg("10.00-20.00") << QString() << QString()
        << QStringList{"连衣裙女装", "16", "10-20", "", ""};
    // For source 1, the row's price "12.00" is kept as it is, and delivery "广东省广州市" splits into
    // 广东省 and 广州市. The page price and the sendCity data are not used.
    QTest::newRow("1688: price and location from the row")
        << 1 << page.arg("1.00") << QStringLiteral("标题") << QStringLiteral("sendCity\":\"北京")
        << QStringList{"标题", "16", "12.00", "广东省", "广州市"};
    // For source 0, an empty page leaves even the price empty, although the row holds "12.00".
    QTest::newRow("empty page") << 0 << QString() << QString() << QString()
                                << QStringList{"", "", "", "", ""};
}

void TestPackageExport::basicValues()
{
    QFETCH(int, source);
    QFETCH(QString, page);
    QFETCH(QString, titleCell);
    QFETCH(QString, stockUnitData);
    QFETCH(QStringList, expected);
    ExportSource row{.title = titleCell,
                     .price = QStringLiteral("12.00"),
                     .delivery = QStringLiteral("广东省广州市"),
                     .description = QStringLiteral("d")};
    // The call is qualified with :: because the slot itself is named basicValues.
    const PackageRow values = ::basicValues(DataSource(source), row, page, stockUnitData);
    QCOMPARE(
        (QStringList{values.title, values.categoryId, values.price, values.province, values.city}),
        expected);
    QCOMPARE(values.description, "d");
}

void TestPackageExport::saleValues_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("stockUnitData");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("stockUnits");

    QTest::newRow("no sale-property marker: no swatches")
        << 0 << QStringLiteral("https://")
        << QStringLiteral("<img data-src=\"//h/a.jpg_40x40.jpg\"></ul>"
                          "<li style=\"background:url(//h/junk.jpg_30x30.jpg)\">")
        << QString() << QStringList{"https://h/a.jpg"} << QString() << QString();
    // The marker is present but there is no closing </ul>, so no swatch is taken. No quantity or
    // stock units are found either.
    QTest::newRow("marker without end of list: no swatches")
        << 0 << QStringLiteral("http://")
        << QStringLiteral("<ul class=\"J_TSaleProp tb-clearfix tb-img\"><li data-value=\"1:2\" "
                          "style=\"background:url(//h/s.jpg_30x30.jpg)\">")
        << QString() << QStringList() << QString() << QString();
    // An address that already has a scheme keeps it and gets no head. The capture "short" still
    // gives an entry, with an empty address. old_quantity=9 gives quantity 9. Price "7" with stock
    // 3 for ";1:1;" gives "7:3::1:1;".
    QTest::newRow("scheme kept, short capture gives an empty address")
        << 0 << QStringLiteral("https://")
        << QStringLiteral("old_quantity=9&<img data-src=\"http://h/b.jpg_40x40.jpg\">"
                          "<img data-src=\"short\">")
        << QStringLiteral("{\";1:1;\":{\"stock\":\"3\"}}") << QStringList{"http://h/b.jpg", ""}
        << QStringLiteral("9") << QStringLiteral("7:3::1:1;");
    // For source 1, each "preview" address loses its .310x310 part and ends in .jpg. The quantity
    // is fixed at 100, and there are no stock units.
    QTest::newRow("1688: preview pictures, quantity 100, no units")
        << 1 << QStringLiteral("http://")
        << QStringLiteral("\"preview\":\"//h/o1.310x310.jpg\",\"preview\":\"http://h/o2.310x310\"")
        << QString() << QStringList{"http://h/o1.jpg", "http://h/o2.jpg"} << QStringLiteral("100")
        << QString();
}

void TestPackageExport::saleValues()
{
    QFETCH(int, source);
    QFETCH(QString, head);
    QFETCH(QString, page);
    QFETCH(QString, stockUnitData);
    QFETCH(QStringList, addresses);
    QFETCH(QString, quantity);
    QFETCH(QString, stockUnits);
    const SaleValues values =
        ::saleValues(DataSource(source), page, stockUnitData, QStringLiteral("7"), head);
    QStringList fetched;
    QString list;
    // The expected list is built from the returned pictures in order, each as a main picture:
    // lower-case MD5, ":1:", its index, ":|;".
    for (const PackagePicture &picture : values.pictures) {
        fetched << picture.address;
        QCOMPARE(picture.fileName, md5HexOfText(picture.address).toLower() + ".tbi");
        list += md5HexOfText(picture.address).toLower() +
                ":1:" + QString::number(fetched.size() - 1) + ":|;";
    }
    QCOMPARE(fetched, addresses);
    QCOMPARE(values.pictureList, list);
    QCOMPARE(values.quantity, quantity);
    QCOMPARE(values.stockUnits, stockUnits);
}

void TestPackageExport::picturesWrittenIntoTheFolder_data()
{
    QTest::addColumn<QString>("watermark");
    QTest::newRow("no watermark: the bytes as served") << QString();
    QTest::newRow("watermark: stamped JPEG") << QStringLiteral("水印");
}

// The real picture path: every picture the marketplace has lands under its listed name; one it
// cannot serve is missing while its entry stays; a folder removed meanwhile is made again.
void TestPackageExport::picturesWrittenIntoTheFolder()
{
    QFETCH(QString, watermark);
    const QByteArray png = encodedPicture(QSize(40, 30), Qt::darkCyan, "PNG");
    const QByteArray jpeg = encodedPicture(QSize(40, 30), Qt::darkCyan, "JPEG");
    // Registers a route that serves bytes with the given content type. i4/blue.jpg is never
    // registered, so it cannot be fetched.
    auto serve = [&](const char *path, const QByteArray &bytes, const QByteArray &type) {
        market::Route route;
        route.contentType = type;
        route.body = bytes;
        m_server.route(QString::fromLatin1(path), route);
    };
    serve("/bao/uploaded/i1/front.jpg", jpeg, "image/jpeg");
    serve("/bao/uploaded/i2/back.png", png, "image/png");
    serve("/bao/uploaded/i3/red.jpg", jpeg, "image/jpeg");
    appendItemRow();
    m_table->setCell(ItemTable::ColWatermark, 1, watermark);
    // The folder is removed after init() made it, so the export has to make it again before
    // saving.
    QVERIFY(QDir(m_paths.pictureFolder).removeRecursively());

    // &savePackagePicture is the saver that actually fetches and writes files, instead of the
    // recording lambdas the other tests pass.
    QCOMPARE(exportRows(&savePackagePicture).outcome, PackageExport::Outcome::Written);
    const QDir folder(m_paths.pictureFolder);
    const QString front = pictureAddress(QStringLiteral("i1/front.jpg"));
    const QString back = pictureAddress(QStringLiteral("i2/back.png"));
    const QString red = pictureAddress(QStringLiteral("i3/red.jpg"));
    const QString blue = pictureAddress(QStringLiteral("i4/blue.jpg"));
    const QByteArray backFile =
        readBytes(folder.filePath(md5HexOfText(back).toLower() + QStringLiteral(".tbi")));
    // With no watermark, the file is the served PNG byte for byte. With a watermark, it is
    // re-encoded as a JPEG (it starts with FF D8) at the same 40x30 size.
    if (watermark.isEmpty()) {
        QCOMPARE(backFile, png);
    } else {
        QVERIFY(backFile.startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(backFile).size(), QSize(40, 30));
    }
    QVERIFY(folder.exists(md5HexOfText(front).toLower() + QStringLiteral(".tbi")));
    QVERIFY(folder.exists(md5HexOfText(red) + QStringLiteral(".tbi")));
    QVERIFY(!folder.exists(md5HexOfText(blue) + QStringLiteral(".tbi")));
    // Exactly three files exist, because the unserved blue picture leaves no file behind.
    QCOMPARE(folder.entryList(QDir::Files).size(), 3);
    // The blue picture's entry still ends the written picture list, even though its file is
    // missing.
    QVERIFY(field(readFields(dataLines().value(0)).value(), "picture")
                .endsWith(md5HexOfText(blue) + ":2:0:1627207:28340|;"));
}

// Two rows of one category: one request for its properties, and both rows get the codes.
void TestPackageExport::categoryFetchedOnceAcrossRows()
{
    appendItemRow();
    appendItemRow();
    QCOMPARE(exportRows().outcome, PackageExport::Outcome::Written);
    // The second row of the same category makes no second property request in the same run.
    QCOMPARE(m_server.requestCount(kPropertyQuery), 1);
    const QStringList lines = dataLines();
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines)
        QVERIFY(field(readFields(line).value(), "cateProps").startsWith("1627207:28341;"));
}

// A property endpoint that fails leaves the row without codes, and the next export asks again
// rather than taking the failure from the page cache.
void TestPackageExport::failedPropertyAnswerIsAskedAgain()
{
    // A 2000-byte body that the server drops midway, so the property request fails.
    market::Route dropped = routeOf(QByteArray(2000, 'x'));
    dropped.dropMidBody = true;
    m_server.route(kPropertyQuery, dropped);
    appendItemRow();
    QCOMPARE(exportRows().outcome, PackageExport::Outcome::Written);
    std::optional<QStringList> fields = readFields(dataLines().value(0));
    QVERIFY(fields);
    // The row is still written without property codes. The category and the stock units come from
    // other sources and stay filled.
    QCOMPARE(field(*fields, "cateProps"), QString());
    QCOMPARE(field(*fields, "cid"), "50010850");
    QCOMPARE(field(*fields, "skuProps").isEmpty(), false);

    m_server.route(kPropertyQuery, routeOf(fixtureBytes("export/props_50010850.js")));
    QCOMPARE(exportRows().outcome, PackageExport::Outcome::Written);
    fields = readFields(dataLines().value(0));
    QVERIFY(fields);
    QCOMPARE(field(*fields, "cateProps"),
             "1627207:28341;1627207:28340;20509:28314;122216347:29457");
    // Two requests in total: the failed first answer was not reused from the cache on the second
    // run.
    QCOMPARE(m_server.requestCount(kPropertyQuery), 2);
}

void TestPackageExport::logAndCountOfARun_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("skipPictures");
    QTest::addColumn<bool>("skipProperties");
    // With nothing selected, no row is written and no property request is made.
    QTest::newRow("no selected rows") << 3 << QList<int>{} << false << false;
    // More than 10 rows in the table triggers the patience message, even though only two rows are
    // selected.
    QTest::newRow("twelve rows, two selected") << 12 << QList<int>{4, 9} << false << false;
    QTest::newRow("pictures and properties skipped") << 2 << QList<int>{1, 2} << true << true;
}

void TestPackageExport::logAndCountOfARun()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(bool, skipPictures);
    QFETCH(bool, skipProperties);
    // Rows are numbered from 1 and titled 宝贝1, 宝贝2 and so on. Only the row numbers listed in
    // "selected" are selected.
    for (int i = 0; i < rows; ++i) {
        appendItemRow(QStringLiteral("宝贝%1").arg(i + 1));
        m_table->setRowSelected(i + 1, selected.contains(i + 1));
    }
    m_window->optionSkipMainPictures = skipPictures;
    m_window->optionSkipProperties = skipProperties;
    int pictures = 0;
    const PackageExport::Result result = exportRows(
        [&](WebClient &, const QString &, const PackagePicture &, const QString &) { ++pictures; });
    QCOMPARE(result.rows, selected.size());

    const QStringList lines = dataLines();
    QCOMPARE(lines.size(), selected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringList> fields = readFields(lines[i]);
        QVERIFY(fields);
        QCOMPARE(field(*fields, "title"), QStringLiteral("宝贝%1").arg(selected[i]));
        // The picture list is complete whether or not the pictures are fetched.
        QCOMPARE(field(*fields, "picture").count(u';'), 4);
        QCOMPARE(field(*fields, "cateProps").isEmpty(), skipProperties);
    }
    // The fixture item has four pictures per row, and none is saved when main pictures are
    // skipped.
    QCOMPARE(pictures, skipPictures ? 0 : 4 * selected.size());
    // All rows share one category, so a run makes one property request at most. It makes none when
    // properties are skipped or nothing is selected.
    QCOMPARE(m_server.requestCount(kPropertyQuery), skipProperties || selected.isEmpty() ? 0 : 1);

    const QStringList events = m_window->events();
    // The patience message depends on how many rows the table holds, not on how many are selected.
    QCOMPARE(events.contains("log 下载的数据大于10条,请耐心等待^_^!~ 或者先去做点别的吧"),
             rows > 10);
    QCOMPARE(events.filter("正在下载商品主图").size(), skipPictures ? 0 : selected.size());
    QCOMPARE(events.filter("下载完毕.").size(), selected.size());
    // The run always ends with these five events: the done log, the count, the progress reset, the
    // restored caption and idle.
    QCOMPARE(events.mid(events.size() - 5),
             QStringList({"log ★★★已经全部下载完毕★★★",
                          QStringLiteral("count 导出记录[%1]条").arg(selected.size()), "export 0/0",
                          "caption Button9 导出CSV", "idle"}));
}

// A package that cannot be written is reported as a failure, never as done.
void TestPackageExport::packageThatCannotBeWrittenIsAFailure()
{
    appendItemRow();
    // The file is redirected into a folder that does not exist, so writing the package fails.
    m_paths.file = m_dir->filePath(QStringLiteral("gone/QRD_20150102103002123.csv"));
    const PackageExport::Result result = exportRows();
    QCOMPARE(result.outcome, PackageExport::Outcome::Failed);
    QVERIFY(!result.error.isEmpty());
    const QStringList events = m_window->events();
    QVERIFY(!events.contains("log ★★★已经全部下载完毕★★★"));
    // The failure log line carries the same error text that the result reports.
    QVERIFY(events.contains("log ★★★导出失败★★★ " + result.error));
    QVERIFY(events.contains("count 导出失败"));
    QCOMPARE(events.last(), "idle");
    // A failed write leaves no package file behind.
    QVERIFY(!QFile::exists(m_paths.file));
}

// The rows are taken by key when the run starts: a row deleted before it is reached is left out
// and no other row is shifted into its place or written twice.
void TestPackageExport::rowDeletedDuringTheRunIsLeftOut()
{
    for (int i = 1; i <= 4; ++i)
        appendItemRow(QStringLiteral("宝贝%1").arg(i));
    int asked = 0;
    // The stop callback serves as a hook into the run. On the second ask it removes row 2 before
    // row 1, so the first removal does not renumber the row removed next.
    exportRows({}, [&] {
        if (++asked == 2) {
            m_table->removeRow(2);
            m_table->removeRow(1);
        }
        return false;
    });
    QStringList titles;
    for (const QString &line : dataLines())
        titles << field(readFields(line).value(), "title");
    // 宝贝1 is kept and 宝贝2 is left out. 宝贝3 and 宝贝4 are each written once.
    QCOMPARE(titles, QStringList({"宝贝1", "宝贝3", "宝贝4"}));
    QVERIFY(m_window->events().contains("count 导出记录[3]条"));
}

void TestPackageExport::stoppedRunLeavesNoPackage()
{
    appendItemRow();
    appendItemRow();
    int asked = 0;
    // The stop callback returns true from its second ask onwards, so the run stops part-way
    // through.
    const PackageExport::Result result = exportRows({}, [&] { return ++asked > 1; });
    QCOMPARE(result.outcome, PackageExport::Outcome::Stopped);
    QVERIFY(!QFile::exists(m_paths.file));
    // No QRD_ file remains after a stopped run, neither a partial package nor a temporary one.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("QRD_*")}, QDir::Files), QStringList());
    // The window goes idle even when the run was stopped.
    QCOMPARE(m_window->events().last(), "idle");
}

QTEST_MAIN(TestPackageExport)
#include "test_packageexport.moc"
