// SPDX-License-Identifier: MIT
// A harvest run started from the window against the local marketplace: the busy state, the
// Start caption, rows appearing in the view while the window keeps answering; the run log, the
// progress, the stop, items already in the table, and one column per property name.
#include "app/ItemTableView.h"
#include "app/MainWindow.h"
#include "harvest/ItemTable.h"
#include "storage/ItemTableFile.h"
#include "tests/app/GuiSupport.h"
#include "tools/market/MarketServer.h"
#include "util/CodePage936.h"
#include "util/Config.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

// An item page; properties are "name:value" entries of its attribute list.
QByteArray itemPage(const QString &title, const QStringList &properties = {})
{
    QString list;
    for (const QString &entry : properties)
        list += QStringLiteral("<li title=\"x\">") + entry + QStringLiteral("</li>");
    return toCodePage936(QStringLiteral("<html><head><title>") + title +
                         QStringLiteral("-淘宝网</title></head><body><em class=\"tb-rmb-num\">"
                                        "5.00</em><ul class=\"attributes-list\">") +
                         list + QStringLiteral("</ul></body></html>"));
}

// The list holds eight names, and the tests compare busyControlsEnabled() against QList<bool>(8,
// ...), so a name added or removed here needs those counts changed too.
const QStringList kBusyControls = {"RadioGroup1", "Button1", "Button2",  "Button3",
                                   "Button6",     "Button9", "Button10", "Button12"};

} // namespace

// The market server is started once in initTestCase and serves every slot. init and cleanup build
// and tear down a fresh scratch folder and window around each slot, so no table or link list
// carries over between tests.
class TestWindowHarvest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void perLinkRunShowsRowsWhileResponsive();
    void runEndRestoresIdle_data();
    void runEndRestoresIdle();
    void shutdownStopsTheRunBeforeSaving();
    void failedLinkIsLoggedAndTheRunGoesOn();
    void stopDuringASlowHarvest();
    void itemsAlreadyInTheTable_data();
    void itemsAlreadyInTheTable();
    void propertiesOfDifferentNamesGetTheirOwnColumns();
    void killedAfterHarvestKeepsTheRows();
    // Run by the test above in a child process of this program, which it kills.
    void harvestThenWaitToBeKilled();

private:
    // Looks the control up by object name in the current m_window, so it is only usable while a
    // window exists, between init and cleanup or after a test reassigns m_window.
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    // Builds the same path string that serve routes, so a link made here always reaches the page
    // registered for that id.
    QString item(int id) const { return m_server.url(QStringLiteral("/item.htm?id=%1").arg(id)); }
    void serve(int id, const QString &title, int delayMs, const QStringList &properties = {})
    {
        // The route is keyed by path plus query. delayMs holds the answer back, which lets a test
        // catch the window while a run is still in progress.
        market::Route route;
        route.contentType = "text/html; charset=GBK";
        route.body = itemPage(title, properties);
        route.delayMs = delayMs;
        m_server.route(QStringLiteral("/item.htm?id=%1").arg(id), route);
    }
    // The eight controls of the busy state, enabled or not.
    QList<bool> busyControlsEnabled()
    {
        // The states come back in the order of kBusyControls, so a comparison failure points at a
        // position in that list.
        QList<bool> states;
        for (const QString &name : kBusyControls)
            states << findControl<QWidget>(*m_window, name)->isEnabled();
        return states;
    }

    QString runLog() { return child<QPlainTextEdit>("Memo1")->toPlainText(); }
    // QTRY polls until the caption is back to 开始搜索. This works both when the click blocks until
    // the run ends (per-link) and when it returns at once (Taobao).
    void harvestAndWait()
    {
        child<QPushButton>("Button6")->click();
        QTRY_COMPARE(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"));
    }

    // Routes persist across tests; init only clears the recorded requests, so requestCount counts
    // the current test alone.
    market::MarketServer m_server;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    // Declared last so that, by the language's reverse destruction order, the window goes before
    // the folder and dialogs it uses.
    std::unique_ptr<MainWindow> m_window;
};

void TestWindowHarvest::initTestCase()
{
    // The server must be listening before the config is built, since every host below comes from
    // it.
    QVERIFY(m_server.start());
    Config config = Config::defaults();
    // All three hosts point at the local server, so no fetch of a run leaves the machine.
    config.taobaoItemHost = m_server.host();
    config.postageHost = m_server.host();
    config.alibabaOfferHost = m_server.host();
    config.timeouts = {2000, 2000, 5000, 5000};
    // Applied once here, before init shows any window, so every window in this class reads this
    // config.
    setAppConfig(config);
}

void TestWindowHarvest::init()
{
    m_server.clearRequests();
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    // The database lives in the per-test scratch folder, so each test opens an empty one.
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    QVERIFY(m_window);
}

void TestWindowHarvest::cleanup()
{
    // The window goes first because closing it saves into the scratch folder, which is removed
    // only afterwards.
    destroyMainWindow(m_window);
    m_dir.reset();
}

void TestWindowHarvest::perLinkRunShowsRowsWhileResponsive()
{
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    serve(3, QStringLiteral("慢的"), 1500);
    // RadioGroup1Item2 picks the per-link source, whose Start click blocks until all workers are
    // done.
    child<QRadioButton>("RadioGroup1Item2")->click();
    for (int id : {1, 2, 3})
        m_window->appendLinkIfNew(item(id));

    auto *grid = child<ItemTableView>("StringGrid1");
    QString captionMidway;
    QList<bool> enabledMidway;
    // Starts at -1 so that a timer that never fired fails the row comparison instead of passing by
    // chance.
    int rowsShownMidway = -1;
    QString pageMidway;
    // Runs while the start command waits for its workers.
    QTimer::singleShot(800, this, [&] {
        captionMidway = child<QPushButton>("Button6")->text();
        enabledMidway = busyControlsEnabled();
        rowsShownMidway = grid->model()->rowCount();
        child<QToolButton>("ToolButton3")->click();
        pageMidway = child<QStackedWidget>("PageControl1")->currentWidget()->objectName();
    });
    QElapsedTimer clock;
    clock.start();
    child<QPushButton>("Button6")->click();
    QVERIFY(clock.elapsed() >= 1400); // the click returned only when the slow worker ended

    QCOMPARE(captionMidway, QStringLiteral("搜索中.."));
    QCOMPARE(enabledMidway, QList<bool>(8, false));
    // Three rows means the header plus the two fast items; the slow one is still pending.
    QCOMPARE(rowsShownMidway, 3); // header and the two fast items, shown during the run
    QCOMPARE(pageMidway, QStringLiteral("TabSheet3"));
    QCOMPARE(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"));
    QCOMPARE(busyControlsEnabled(), QList<bool>(8, true));
    // The slow item, finishing last, is awaited and expected in row 3, right after the header and
    // the two fast rows.
    QTRY_COMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 3), QStringLiteral("慢的"));
    QCOMPARE(grid->model()->index(3, ItemTable::ColLink).data().toString(), item(3));
}

// source is the index in RadioGroup1Item%1 (0 Taobao, 2 per-link). rows counts the header, so an
// empty link list gives 1.
void TestWindowHarvest::runEndRestoresIdle_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<int>>("ids"); // 0 stands for a link whose page breaks off
    QTest::addColumn<int>("rows");
    QTest::newRow("Taobao, empty list") << 0 << QList<int>() << 1;
    QTest::newRow("per-link, empty list") << 2 << QList<int>() << 1;
    // A broken second page still yields header plus two items (3 rows), which shows the walk goes
    // past the failure.
    QTest::newRow("Taobao, second page fails") << 0 << QList<int>({1, 0, 2}) << 3;
    QTest::newRow("per-link, one page fails") << 2 << QList<int>({1, 0}) << 2;
}

void TestWindowHarvest::runEndRestoresIdle()
{
    QFETCH(int, source);
    QFETCH(QList<int>, ids);
    QFETCH(int, rows);
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    market::Route broken;
    // 4096 bytes cut off mid-body under id 99; the loop below maps every 0 in ids to this route.
    broken.body = QByteArray(4096, 'x');
    broken.dropMidBody = true;
    m_server.route(QStringLiteral("/item.htm?id=99"), broken);
    child<QRadioButton>(qPrintable(QStringLiteral("RadioGroup1Item%1").arg(source)))->click();
    for (int id : ids)
        m_window->appendLinkIfNew(item(id == 0 ? 99 : id));

    child<QPushButton>("Button6")->click();
    QTRY_COMPARE(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"));
    // Polled separately because the controls may come back a moment after the caption does.
    QTRY_COMPARE(busyControlsEnabled(), QList<bool>(8, true));
    QCOMPARE(m_window->itemTable().rowCount(), rows);
}

void TestWindowHarvest::shutdownStopsTheRunBeforeSaving()
{
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 1500);
    serve(3, QStringLiteral("三号"), 0);
    for (int id : {1, 2, 3})
        m_window->appendLinkIfNew(item(id));
    // The Taobao source returns from the click at once. The wait below ends once the header and
    // item 1 are in, while item 2 is held for 1500 ms.
    child<QPushButton>("Button6")->click(); // Taobao: the run goes on in the background
    QTRY_COMPARE(m_window->itemTable().rowCount(), 2);

    // Closing while the second page is on its way: the walk is stopped before the next link,
    // and only then is the table saved.
    QElapsedTimer clock;
    clock.start();
    destroyMainWindow(m_window);
    // A close well under 5000 ms shows the window did not wait for all remaining links.
    QVERIFY(clock.elapsed() < 5000);
    ItemTable saved;
    // The file is the one the window wrote to the scratch folder while it was being destroyed.
    QVERIFY(loadItemTableFile(saved, m_dir->filePath(kItemTableFileName)).ok());
    // Two rows if item 2 was cut off, three if it arrived before the stop took hold; either way id
    // 3 was never requested.
    QVERIFY(saved.rowCount() == 2 || saved.rowCount() == 3);
    QCOMPARE(saved.cell(ItemTable::ColTitle, 1), QStringLiteral("一号"));
    QCOMPARE(m_server.requestCount(QStringLiteral("/item.htm?id=3")), 0);
}

void TestWindowHarvest::failedLinkIsLoggedAndTheRunGoesOn()
{
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    // The dead link: nothing listens there.
    const QString dead = QStringLiteral("http://127.0.0.1:1/item.htm?id=5");
    for (const QString &link : {item(1), dead, item(2)})
        m_window->appendLinkIfNew(link);

    harvestAndWait();

    // Three rows are the header and the two live links, with 二号 in row 2, so the order is kept
    // past the failure.
    QTRY_COMPARE(m_window->itemTable().rowCount(), 3);
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 2), QStringLiteral("二号"));
    QTRY_COMPARE(runLog(), QStringList({"成功：" + item(1), "失败：" + dead + "（连接被拒绝）",
                                        "成功：" + item(2)})
                               .join(u'\n'));
    QCOMPARE(child<QLabel>("StatusPanel4")->text(), QStringLiteral("完成：成功 2，失败 1"));
    // The progress bar is hidden again once the run ends.
    QVERIFY(!child<QProgressBar>("ProgressBar1")->isVisible());
}

void TestWindowHarvest::stopDuringASlowHarvest()
{
    // Six pages at 500 ms each keep the run busy long enough to stop it partway.
    for (int id = 11; id <= 16; ++id)
        serve(id, QStringLiteral("慢%1").arg(id), 500);
    for (int id = 11; id <= 16; ++id)
        m_window->appendLinkIfNew(item(id));
    auto *stop = child<QPushButton>("StopButton");
    auto *progress = child<QProgressBar>("ProgressBar1");
    QVERIFY(!stop->isEnabled());

    child<QPushButton>("Button6")->click(); // Taobao: the run goes on in the background
    // The Taobao click returns at once, and the Stop button is enabled from then on until the run
    // ends or is stopped.
    QVERIFY(stop->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->itemTable().rowCount(), 2, 5000);
    QVERIFY(progress->isVisible());
    // After one of six links is done the bar reads "1 / 6".
    QTRY_COMPARE(progress->text(), QStringLiteral("1 / 6"));
    stop->click();
    // Stop disables itself at once, before the run has actually wound down.
    QVERIFY(!stop->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"),
                              5000);

    // The link in hand when the stop came is finished; nothing after it is fetched.
    const int rows = m_window->itemTable().rowCount();
    QVERIFY(rows == 2 || rows == 3);
    QCOMPARE(m_server.requestCount(QStringLiteral("/item.htm?id=16")), 0);
    QCOMPARE(child<QLabel>("StatusPanel4")->text(),
             QStringLiteral("已停止：成功 %1，失败 0").arg(rows - 1));
    QVERIFY(!stop->isEnabled());
    QVERIFY(!progress->isVisible());
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 1), QStringLiteral("慢11"));
}

void TestWindowHarvest::itemsAlreadyInTheTable_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<int>("rows");
    // No skips item 1, giving header, item 1, item 2 (3 rows). Yes harvests it again as a new row
    // (4 rows).
    QTest::newRow("skipped") << MessageBox::Answer::No << 3;
    QTest::newRow("harvested again") << MessageBox::Answer::Yes << 4;
}

void TestWindowHarvest::itemsAlreadyInTheTable()
{
    QFETCH(MessageBox::Answer, answer);
    QFETCH(int, rows);
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    m_window->appendLinkIfNew(item(1));
    // The first run puts item 1 in the table. Its link stays in the list, so the second run meets
    // it again.
    harvestAndWait();
    QTRY_COMPARE(m_window->itemTable().rowCount(), 2);

    m_window->appendLinkIfNew(item(2));
    // The single scripted answer answers the already-in-table question. unscripted staying 0 below
    // shows no other dialog came up.
    m_dialogs->answers = {answer};
    harvestAndWait();

    QCOMPARE(m_dialogs->texts().last(),
             QStringLiteral("有 1 个连接的商品已在表格中，是否重新搜索这些商品？"));
    QTRY_COMPARE(m_window->itemTable().rowCount(), rows);
    QCOMPARE(runLog().contains("跳过：" + item(1) + "（商品已在表格中）"),
             answer == MessageBox::Answer::No);
    QCOMPARE(m_dialogs->unscripted, 0);
}

void TestWindowHarvest::propertiesOfDifferentNamesGetTheirOwnColumns()
{
    // The two items share 容量 but differ in 香型 and 面料, so three property columns are expected.
    serve(1, QStringLiteral("香水"), 0, {"香型:清香", "容量:50ml"});
    serve(2, QStringLiteral("衬衫"), 0, {"面料:棉", "容量:无"});
    for (int id : {1, 2})
        m_window->appendLinkIfNew(item(id));
    harvestAndWait();

    auto *grid = child<ItemTableView>("StringGrid1");
    QTRY_COMPARE(grid->model()->rowCount(), 3);
    // Reads from the view's model rather than the table, so it checks what is actually displayed
    // from FixedColumns onward.
    const auto shown = [grid](int row) {
        QStringList cells;
        for (int col = ItemTable::FixedColumns; col < grid->model()->columnCount(); ++col)
            cells << grid->model()->index(row, col).data().toString();
        return cells;
    };
    // The fabric is never shown under the fragrance, and a shared name shares its column.
    QTRY_COMPARE(shown(0), QStringList({"香型", "容量", "面料"}));
    QCOMPARE(shown(1), QStringList({"清香", "50ml", ""}));
    QCOMPARE(shown(2), QStringList({"", "无", "棉"}));
}

namespace {
// Carries the scratch folder to the child process. Its absence in a normal run makes
// harvestThenWaitToBeKilled skip.
const char kChildFolder[] = "QUORVEL_KILLED_CHILD_FOLDER";
// The marker the child prints once its run has ended and saved.
const QByteArray kHarvested = "harvested";
} // namespace

void TestWindowHarvest::killedAfterHarvestKeepsTheRows()
{
    // Only the child's files in the folder: this test's own window saves nothing there.
    destroyMainWindow(m_window);
    // Removing every file leaves the folder holding only what the child writes.
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(m_dir->filePath(name)));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), m_dir->path());
    child.setProcessEnvironment(environment);
    // The child's stderr is forwarded for diagnosis, while its stdout is read below for the
    // marker.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Passing a slot name makes QtTest run only that slot in the child, with initTestCase, init
    // and cleanup around it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("harvestThenWaitToBeKilled")});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // The loop stops on the marker, on the child exiting, or after 120 s, matching the child's own
    // wait.
    while (!output.contains(kHarvested) && child.state() == QProcess::Running &&
           clock.elapsed() < 120000) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    // On failure the collected output is printed as the message.
    QVERIFY2(output.contains(kHarvested), output.constData());
    child.kill(); // SIGKILL: no shutdown, no save of its own
    QVERIFY(child.waitForFinished());
    // A kill yields CrashExit, which shows the child did not reach a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    auto dialogs = std::make_shared<ScriptedDialogs>();
    // The new window opens the database the child wrote in the same folder.
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), dialogs);
    QVERIFY(m_window);
    // Gives any startup question a moment to appear before checking that none was asked.
    QTest::qWait(50);
    QCOMPARE(dialogs->texts(), QStringList());
    // Header plus two items, and the link list still has both links, so the end-of-run save
    // survived the kill.
    QCOMPARE(m_window->itemTable().rowCount(), 3);
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 1), QStringLiteral("一号"));
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 2), QStringLiteral("二号"));
    QCOMPARE(m_window->linkList().count(), 2);
}

void TestWindowHarvest::harvestThenWaitToBeKilled()
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    // A plain run of the whole suite has no folder set, so this slot only does work when started
    // by the test above.
    if (folder.isEmpty())
        QSKIP("run in a child process by killedAfterHarvestKeepsTheRows");
    destroyMainWindow(m_window);
    // initTestCase also ran in this child, so serve and item use the child's own server. The
    // current directory becomes the parent's folder so the window's files are written there.
    QDir::setCurrent(folder);
    m_window = showMainWindow(QDir(folder).filePath(QStringLiteral("DB.sqlite")),
                              std::make_shared<ScriptedDialogs>());
    QVERIFY(m_window);
    m_window->setAutosaveInterval(3600 * 1000); // only the end of the run saves
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    for (int id : {1, 2})
        m_window->appendLinkIfNew(item(id));
    child<QPushButton>("Button6")->click();
    // The run is over once all eight busy controls are enabled again; 30 s bounds a stuck run.
    QTRY_COMPARE_WITH_TIMEOUT(busyControlsEnabled(), QList<bool>(8, true), 30000);
    QCOMPARE(m_window->itemTable().rowCount(), 3);
    std::fputs("harvested\n", stdout);
    // Flushed so the parent's read sees the marker while this process is still alive.
    std::fflush(stdout);
    // The wait outlasts the parent's 120 s loop, so a missed kill ends in QFAIL rather than a
    // silent pass.
    QTest::qWait(120000);
    QFAIL("not killed");
}

QTEST_MAIN(TestWindowHarvest)
#include "test_windowharvest.moc"
