// SPDX-License-Identifier: MIT
// The export command from the window against the demo marketplace: harvest the demo Taobao
// shop, export the selected rows, and read the package back against the rows.
#include "app/MainWindow.h"
#include "export/DataPackage.h"
#include "export/SendingLocation.h"
#include "harvest/ItemTable.h"
#include "tests/app/GuiSupport.h"
#include "tests/support/PackageReader.h"
#include "tools/market/demo/DemoMarket.h"
#include "util/CommaText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

// Returns group 1 of the first match, or an empty string when the pattern does not match, which
// makes the later comparison fail instead of crashing.
QString capture(const QString &pattern, const QString &text)
{
    return QRegularExpression(pattern).match(text).captured(1);
}

// The fields of the built-in row template as the upload tool reads them: placeholders stay as
// written, the literal values without their quotes.
QStringList templateFields()
{
    // Splits on every comma, then strips one pair of surrounding quotes: "\"abc\"" becomes abc.
    // The size check keeps a lone quote character from being cut.
    QStringList fields = Config::defaults().rowTemplate.split(u',');
    for (QString &field : fields) {
        if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
            field = field.mid(1, field.size() - 2);
    }
    return fields;
}

} // namespace

// initTestCase starts the demo marketplace once for the whole run. init gives each test a fresh
// directory and window and harvests the demo shop into it, so every test starts from the same
// 9-row table.
class TestWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportedPackageMatchesTheRows_data();
    void exportedPackageMatchesTheRows();
    void rowDeletedWhileTheExportRuns();
    void shutdownStopsTheExport();

private:
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    void harvestDemoShop();
    // Clicks the export button with the folder chosen and waits for the end of the export.
    void exportInto(const QString &folder);
    QString packageFile(const QString &folder) const;
    // Checks every field of every line of the package against the rows, in order.
    void checkPackage(const QString &file, const QList<int> &rows, bool picturesExpected);

    // Started once in initTestCase and shared by all tests, so any route a test changes on its
    // server stays in effect for the later tests.
    DemoMarket m_demo{QStringLiteral(QUORVEL_DEMO_FOLDER)};
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TestWindowExport::initTestCase()
{
    QVERIFY2(m_demo.start(), qPrintable(m_demo.error()));
    // Starting from the demo's own config makes the window talk to the demo server; only the
    // timeouts are replaced.
    Config config = m_demo.config();
    config.timeouts = {2000, 2000, 5000, 5000};
    setAppConfig(config);
}

void TestWindowExport::init()
{
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    QVERIFY(m_window);
    harvestDemoShop();
}

void TestWindowExport::cleanup()
{
    // The window is destroyed before the directory, so its shutdown writes into a directory that
    // still exists.
    destroyMainWindow(m_window);
    m_dir.reset();
}

void TestWindowExport::harvestDemoShop()
{
    // Chooses the source, puts the shop link into edit1 and starts with Button1. The status line
    // must report 8 items found before Button6 is enabled to fetch them.
    child<QRadioButton>("RadioGroup1Item0")->click();
    child<QComboBox>("ComboBox1")->setCurrentIndex(1);
    child<QPlainTextEdit>("edit1")->setPlainText(m_demo.shopLink());
    child<QPushButton>("Button1")->click();
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("StatusPanel4")->text(),
                              QStringLiteral("发现了[8]个宝贝！"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>("Button6")->isEnabled(), 20000);
    child<QPushButton>("Button6")->click();
    // The 8 fetched items plus the table's starting row gives 9 rows. Button6 going back to its
    // idle caption shows that the fetch has ended.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->itemTable().rowCount(), 9, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"),
                              20000);
}

void TestWindowExport::exportInto(const QString &folder)
{
    // The scripted dialogs answer the folder prompt with this path.
    m_dialogs->chosenPaths << folder;
    child<QPushButton>("Button9")->click();
    // Compared without waiting: the switch to TabSheet4 must happen within the click itself.
    QCOMPARE(child<QStackedWidget>("PageControl1")->currentWidget()->objectName(),
             QStringLiteral("TabSheet4"));
    // The export has ended once the status line begins with "导出" and Button9 is back to its
    // caption and enabled.
    QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("StatusPanel4")->text().startsWith("导出"), 30000);
    QCOMPARE(child<QPushButton>("Button9")->text(), QStringLiteral("导出CSV"));
    QTRY_VERIFY(child<QPushButton>("Button9")->isEnabled());
}

QString TestWindowExport::packageFile(const QString &folder) const
{
    // Exactly one package is expected. Any other count gives an empty path, which callers then
    // check for.
    const QStringList files = QDir(folder).entryList({QStringLiteral("QRD_*.csv")}, QDir::Files);
    return files.size() == 1 ? QDir(folder).filePath(files[0]) : QString();
}

void TestWindowExport::checkPackage(const QString &file, const QList<int> &rows,
                                    bool picturesExpected)
{
    QFile package(file);
    QVERIFY(package.open(QIODevice::ReadOnly));
    const std::optional<QStringList> lines = packageLines(package.readAll());
    QVERIFY(lines);
    QCOMPARE(lines->size(), 3 + rows.size());
    QCOMPARE(lines->at(1), datapackage::columnKeys().join(u'\t'));
    const QStringList literal = templateFields();
    const QStringList keys = datapackage::columnKeys();
    // The picture folder is the package path without ".csv".
    const QDir pictures(file.chopped(4));
    const ItemTable &table = m_window->itemTable();

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        const std::optional<QStringList> fields = readFields(lines->at(3 + i));
        QVERIFY(fields);
        QCOMPARE(fields->size(), 60);
        const QString page = table.cell(ItemTable::ColHtml, row);
        // An edited description is preferred. Line breaks are removed and tabs become spaces, so
        // "a\r\nb\tc" is expected as "ab c".
        QString description = table.cell(ItemTable::ColEditedDescription, row);
        if (description.isEmpty())
            description = table.cell(ItemTable::ColDescription, row);
        description.remove(u'\r').remove(u'\n').replace(u'\t', u' ');
        // The demo's sending city is the start of the postage text.
        const SendingLocation location =
            splitLocation(table.cell(ItemTable::ColDelivery, row).section(u'-', 0, 0));
        const QString price =
            capture(QStringLiteral("tb-rmb-num\">([^<]*)"), page).trimmed().remove(".00");

        QHash<QString, QString> expected = {
            {"title", table.cell(ItemTable::ColTitle, row).trimmed()},
            {"cid", capture(QStringLiteral("data-catid=\"(\\d+)"), page)},
            {"price", price},
            {"location_state", location.province},
            {"location_city", location.city},
            {"num", capture(QStringLiteral("old_quantity=(\\d+)"), page)},
            {"description", description},
            {"inputPids", QString()},
            {"inputValues", QString()},
            {"propAlias",
             QStringLiteral("1627207:28341:红色;1627207:28340:蓝色;20509:28314:S;20509:28315:M;")},
        };
        // Fields with a computed value must match it exactly. The other fields must match the
        // template literally, except those whose template text contains "k_", which stay
        // unchecked.
        for (int c = 0; c < 60; ++c) {
            const QString key = keys[c];
            if (expected.contains(key))
                QCOMPARE(fields->at(c), expected[key]);
            else if (!literal[c].contains(QStringLiteral("k_")))
                QCOMPARE(fields->at(c), literal[c]);
        }
        // The lambda is called at once; it looks up a field by its column key.
        const QString field = [&](const char *key) {
            return fields->at(keys.indexOf(QLatin1String(key)));
        }("cateProps");
        // Every property of the row has its code in the demo's answer.
        QCOMPARE(field.split(u';').size(),
                 commaTextRead(table.cell(ItemTable::ColProperties, row)).size());
        const QString skus = fields->at(keys.indexOf(QStringLiteral("skuProps")));
        // Exactly four "::" in skuProps, and it must begin with the row's price and a colon.
        QCOMPARE(skus.count(QStringLiteral("::")), 4);
        QVERIFY(skus.startsWith(price + u':'));

        // Two main pictures (lower-case names) and two swatches (upper case), each file in the
        // picture folder when pictures are fetched.
        const QStringList entries =
            fields->at(keys.indexOf(QStringLiteral("picture"))).split(u';', Qt::SkipEmptyParts);
        QCOMPARE(entries.size(), 4);
        for (qsizetype e = 0; e < entries.size(); ++e) {
            const QString name = entries[e].section(u':', 0, 0);
            // Lower-case names for the first two entries and upper-case for the last two. The .tbi
            // file exists only when pictures are fetched, and then it must load as an image.
            QCOMPARE(name, e < 2 ? name.toLower() : name.toUpper());
            QCOMPARE(pictures.exists(name + QStringLiteral(".tbi")), picturesExpected);
            if (picturesExpected)
                QVERIFY(!QImage(pictures.filePath(name + QStringLiteral(".tbi"))).isNull());
        }
    }
}

void TestWindowExport::exportedPackageMatchesTheRows_data()
{
    QTest::addColumn<bool>("skipPictures");
    QTest::newRow("cbDL ticked: no pictures") << true;
    QTest::newRow("cbDL unticked: pictures in the folder") << false;
}

void TestWindowExport::exportedPackageMatchesTheRows()
{
    QFETCH(bool, skipPictures);
    ItemTable &table = m_window->itemTable();
    // Rows 2 and 5 are unselected, leaving rows 1, 3, 4, 6, 7 and 8, which is the 6 in the status
    // text. Row 3's new title holds a comma and quotes to test how the field is quoted.
    table.setRowSelected(2, false);
    table.setRowSelected(5, false);
    table.setCell(ItemTable::ColTitle, 3, QStringLiteral("改过的标题, 带逗号 \"和引号\""));
    child<QCheckBox>("cbDL")->setChecked(skipPictures);

    const QString folder = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(folder));
    exportInto(folder);
    QCOMPARE(child<QLabel>("StatusPanel4")->text(), QStringLiteral("导出记录[6]条"));
    const QString file = packageFile(folder);
    QVERIFY(!file.isEmpty());
    // The picture folder is created even when cbDL skips the pictures.
    QVERIFY(QFileInfo(file.chopped(4)).isDir());
    checkPackage(file, {1, 3, 4, 6, 7, 8}, !skipPictures);
    QVERIFY(!child<QProgressBar>("ProgressBar1")->isVisible());
    QCOMPARE(m_dialogs->texts(), QStringList());
}

// The rows are taken when the export starts: a row deleted before it is reached is left out,
// and no other row takes its place or is written twice.
void TestWindowExport::rowDeletedWhileTheExportRuns()
{
    // Item 1002 is served with its real script but 1.5 s late, so the export is still running when
    // the timer fires at 700 ms.
    market::Route slow;
    QFile sib(QStringLiteral(QUORVEL_DEMO_FOLDER "/pages/taobao/sib_1002.js"));
    QVERIFY(sib.open(QIODevice::ReadOnly));
    slow.body = sib.readAll();
    slow.delayMs = 1500;
    m_demo.server().route(QStringLiteral("/sib/1002.htm"), slow);
    child<QCheckBox>("cbDL")->setChecked(true);
    const QString doomed = m_window->itemTable().cell(ItemTable::ColTitle, 6);

    bool progressShown = false;
    QTimer::singleShot(700, this, [&] {
        // The progress bar's maximum of 8 shows that the row count was fixed when the export
        // started. Row 6 is then removed while the export is still under way.
        progressShown = child<QProgressBar>("ProgressBar1")->isVisible() &&
                        child<QProgressBar>("ProgressBar1")->maximum() == 8;
        m_window->itemTable().removeRow(6);
    });
    exportInto(m_dir->path());
    // The delay is taken off again because the demo server is shared by the following tests.
    slow.delayMs = 0;
    m_demo.server().route(QStringLiteral("/sib/1002.htm"), slow);
    QVERIFY(progressShown);
    QCOMPARE(child<QLabel>("StatusPanel4")->text(), QStringLiteral("导出记录[7]条"));
    QCOMPARE(m_window->itemTable().rowCount(), 8);
    // After the removal the old rows 7 and 8 became rows 6 and 7, so the 7 exported rows are rows
    // 1 to 7 as they now stand, and the removed title appears nowhere in the package.
    checkPackage(packageFile(m_dir->path()), {1, 2, 3, 4, 5, 6, 7}, false);
    QFile package(packageFile(m_dir->path()));
    QVERIFY(package.open(QIODevice::ReadOnly));
    QVERIFY(!packageLines(package.readAll())->join(u'\n').contains(doomed));
}

// Closing the window stops a running export: no package is left under its final name.
void TestWindowExport::shutdownStopsTheExport()
{
    market::Route slow;
    // Every item script is delayed 1 s, so the export is still running when the window is
    // destroyed.
    slow.body = "{}";
    slow.delayMs = 1000;
    for (int id = 1001; id <= 1008; ++id)
        m_demo.server().route(QStringLiteral("/sib/%1.htm").arg(id), slow);
    child<QCheckBox>("cbDL")->setChecked(true);
    m_dialogs->chosenPaths << m_dir->path();
    child<QPushButton>("Button9")->click();
    // "导出中.." on Button9 shows that the export has started.
    QTRY_COMPARE(child<QPushButton>("Button9")->text(), QStringLiteral("导出中.."));
    destroyMainWindow(m_window);
    QCOMPARE(packageFile(m_dir->path()), QString());
    // The wider "QRD_*.csv*" pattern also finds files whose names extend past ".csv", so nothing
    // from the export is left under such a name either.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("QRD_*.csv*")}, QDir::Files),
             QStringList());
}

QTEST_MAIN(TestWindowExport)
#include "test_windowexport.moc"
