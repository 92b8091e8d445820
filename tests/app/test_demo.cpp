// SPDX-License-Identifier: MIT
// The demo marketplace driven through the window as a new user would: crawl each demo shop
// for its item links, then harvest them into the item table.
#include "app/MainWindow.h"
#include "harvest/ItemTable.h"
#include "tests/app/GuiSupport.h"
#include "tools/market/demo/DemoMarket.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Starts the demo marketplace once for the whole case and installs its config for the app. Each
// row then builds a fresh window in a scratch working directory, so the second row's window finds
// the saved state the first one left behind.
class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void crawlAndHarvestShop_data();
    void crawlAndHarvestShop();
    void brokenDemoFolderIsReported_data();
    void brokenDemoFolderIsReported();

private:
    // Built on the folder given by QUORVEL_DEMO_FOLDER. It is started in initTestCase, and its
    // config and shop link feed every row.
    DemoMarket m_demo{QStringLiteral(QUORVEL_DEMO_FOLDER)};
    // Made the current directory for the whole case. The window's database file lives here, so
    // state carries over from one row to the next.
    QTemporaryDir m_dir;
    // Restored in cleanupTestCase so the process leaves its working directory as it found it.
    QString m_previousDir;
};

void TestDemo::initTestCase()
{
    // A demo that cannot start fails the whole case, with the demo's own error text as the
    // message.
    QVERIFY2(m_demo.start(), qPrintable(m_demo.error()));
    Config config = m_demo.config();
    // The demo's config is kept except for its timeouts, and it is installed before any window
    // exists, so every window built later reads it.
    config.timeouts = {2000, 2000, 5000, 5000};
    setAppConfig(config);
    m_previousDir = QDir::currentPath();
    // The previous path is saved first; from here on, relative paths the window writes land in the
    // scratch folder.
    QDir::setCurrent(m_dir.path());
}

void TestDemo::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

// Each row gives the radio index of the data source, how many items the shop holds, and the title
// and delivery text expected in the first harvested row.
void TestDemo::crawlAndHarvestShop_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("firstDelivery");
    QTest::newRow("Taobao shop") << 0 << 8 << "加厚珊瑚绒毛毯 秋冬保暖"
                                 << "浙江杭州-上海;快递:10.00元;3天内送达";
    QTest::newRow("1688 shop") << 1 << 5 << "手工陶瓷花瓶 北欧简约"
                               << "浙江 义乌";
}

void TestDemo::crawlAndHarvestShop()
{
    QFETCH(int, source);
    QFETCH(int, items);
    QFETCH(QString, firstTitle);
    QFETCH(QString, firstDelivery);

    // The window routes its message boxes through this object: answers are set before a question
    // is expected, and messages are checked afterwards.
    const auto dialogs = std::make_shared<ScriptedDialogs>();
    MainWindow window(m_dir.filePath(QStringLiteral("DB.sqlite")), dialogs);
    window.show();
    // The shop of the row before comes back with the saved state: its links and rows go.
    const bool earlierShop = window.linkList().count() > 0 || window.itemTable().rowCount() > 1;
    // The count is compared with 1, not 0, because row 0 of the item table is the header row.
    if (earlierShop)
        dialogs->answers = {MessageBox::Answer::Yes};
    findControl<QRadioButton>(window, QStringLiteral("RadioGroup1Item%1").arg(source))->click();
    if (earlierShop)
        QCOMPARE(dialogs->messages.size(), 1);
    // Cleared so that the final texts() check sees only messages raised by the crawl and the
    // harvest.
    dialogs->messages.clear();
    auto *type = findControl<QComboBox>(window, QStringLiteral("ComboBox1"));
    // Index 1 is the shop link kind, as linkTypeChangePutsSampleText shows through its sample
    // text.
    type->setCurrentIndex(1);
    findControl<QPlainTextEdit>(window, QStringLiteral("edit1"))->setPlainText(m_demo.shopLink());

    findControl<QPushButton>(window, QStringLiteral("Button1"))->click();
    auto *count = findControl<QLabel>(window, QStringLiteral("StatusPanel4"));
    // The status panel's count text is the first sign that the crawl found every link; up to 20
    // seconds are allowed for it.
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("发现了[%1]个宝贝！").arg(items),
                              20000);
    QCOMPARE(findControl<QListWidget>(window, QStringLiteral("ListBox1"))->count(), items);
    // Button6 is among the controls disabled while busy, so it becoming enabled again marks the
    // end of the crawl.
    QTRY_VERIFY(findControl<QWidget>(window, QStringLiteral("Button6"))->isEnabled());

    findControl<QPushButton>(window, QStringLiteral("Button6"))->click();
    auto *start = findControl<QPushButton>(window, QStringLiteral("Button6"));
    // Harvested rows follow the header row, so the table ends with items + 1 rows. The caption
    // returning to 开始搜索 marks the end of the run.
    QTRY_COMPARE_WITH_TIMEOUT(window.itemTable().rowCount(), items + 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), QStringLiteral("开始搜索"), 20000);
    const ItemTable &table = window.itemTable();
    QCOMPARE(table.cell(ItemTable::ColTitle, 1), firstTitle);
    QCOMPARE(table.cell(ItemTable::ColDelivery, 1), firstDelivery);
    for (int row = 1; row <= items; ++row) {
        QVERIFY(!table.cell(ItemTable::ColPrice, row).isEmpty());
        QVERIFY(table.cell(ItemTable::ColDescription, row).contains(QStringLiteral("/img/")));
        QVERIFY(!table.cell(ItemTable::ColProperties, row).isEmpty());
    }
    // More columns than the fixed set means the harvest added attribute columns.
    QVERIFY(table.colCount() > ItemTable::FixedColumns);
    QCOMPARE(dialogs->texts(), QStringList());
}

void TestDemo::brokenDemoFolderIsReported_data()
{
    QTest::addColumn<QByteArray>("routes"); // empty: no route list at all
    QTest::addColumn<QString>("error");
    QTest::newRow("no route list") << QByteArray() << "routes.txt";
    QTest::newRow("missing page") << QByteArray("/item.htm?id=1\tnone.htm\ttext/html\n")
                                  << "bad route";
    QTest::newRow("only comments") << QByteArray("# nothing\n") << "no routes";
}

void TestDemo::brokenDemoFolderIsReported()
{
    QFETCH(QByteArray, routes);
    QFETCH(QString, error);
    QTemporaryDir folder;
    // An empty value writes no routes.txt at all, which is the first row's case.
    if (!routes.isEmpty()) {
        QFile list(folder.filePath(QStringLiteral("routes.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(routes);
    }
    DemoMarket demo(folder.path());
    QVERIFY(!demo.start());
    QVERIFY2(demo.error().contains(error), qPrintable(demo.error()));
}

QTEST_MAIN(TestDemo)
#include "test_demo.moc"
