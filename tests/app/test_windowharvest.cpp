// SPDX-License-Identifier: MIT
// A harvest run started from the window against the local marketplace: the busy state, the
// Start caption, rows appearing in the view while the window keeps answering.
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
#include <QProcess>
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

QByteArray itemPage(const QString &title)
{
    return toCodePage936(QStringLiteral("<html><head><title>") + title +
                         QStringLiteral("-淘宝网</title></head><body><em class=\"tb-rmb-num\">"
                                        "5.00</em></body></html>"));
}

const QStringList kBusyControls = {"RadioGroup1", "Button1", "Button2",  "Button3",
                                   "Button6",     "Button9", "Button10", "Button12"};

} // namespace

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
    void killedAfterHarvestKeepsTheRows();
    // Run by the test above in a child process of this program, which it kills.
    void harvestThenWaitToBeKilled();

private:
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    QString item(int id) const { return m_server.url(QStringLiteral("/item.htm?id=%1").arg(id)); }
    void serve(int id, const QString &title, int delayMs)
    {
        market::Route route;
        route.contentType = "text/html; charset=GBK";
        route.body = itemPage(title);
        route.delayMs = delayMs;
        m_server.route(QStringLiteral("/item.htm?id=%1").arg(id), route);
    }
    // The eight controls of the busy state, enabled or not.
    QList<bool> busyControlsEnabled()
    {
        QList<bool> states;
        for (const QString &name : kBusyControls)
            states << findControl<QWidget>(*m_window, name)->isEnabled();
        return states;
    }

    market::MarketServer m_server;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TestWindowHarvest::initTestCase()
{
    QVERIFY(m_server.start());
    Config config = Config::defaults();
    config.taobaoItemHost = m_server.host();
    config.postageHost = m_server.host();
    config.alibabaOfferHost = m_server.host();
    config.timeouts = {2000, 2000, 5000, 5000};
    setAppConfig(config);
}

void TestWindowHarvest::init()
{
    m_server.clearRequests();
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")),
                              std::make_shared<ScriptedDialogs>());
    QVERIFY(m_window);
}

void TestWindowHarvest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void TestWindowHarvest::perLinkRunShowsRowsWhileResponsive()
{
    serve(1, QStringLiteral("一号"), 0);
    serve(2, QStringLiteral("二号"), 0);
    serve(3, QStringLiteral("慢的"), 1500);
    child<QRadioButton>("RadioGroup1Item2")->click();
    for (int id : {1, 2, 3})
        m_window->appendLinkIfNew(item(id));

    auto *grid = child<ItemTableView>("StringGrid1");
    QString captionMidway;
    QList<bool> enabledMidway;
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
    QCOMPARE(rowsShownMidway, 3); // header and the two fast items, shown during the run
    QCOMPARE(pageMidway, QStringLiteral("TabSheet3"));
    QCOMPARE(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"));
    QCOMPARE(busyControlsEnabled(), QList<bool>(8, true));
    QTRY_COMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 3), QStringLiteral("慢的"));
    QCOMPARE(grid->model()->index(3, ItemTable::ColLink).data().toString(), item(3));
}

void TestWindowHarvest::runEndRestoresIdle_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<int>>("ids"); // 0 stands for a link whose page breaks off
    QTest::addColumn<int>("rows");
    QTest::newRow("Taobao, empty list") << 0 << QList<int>() << 1;
    QTest::newRow("per-link, empty list") << 2 << QList<int>() << 1;
    QTest::newRow("Taobao, second page fails") << 0 << QList<int>({1, 0, 2}) << 2;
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
    broken.body = QByteArray(4096, 'x');
    broken.dropMidBody = true;
    m_server.route(QStringLiteral("/item.htm?id=99"), broken);
    child<QRadioButton>(qPrintable(QStringLiteral("RadioGroup1Item%1").arg(source)))->click();
    for (int id : ids)
        m_window->appendLinkIfNew(item(id == 0 ? 99 : id));

    child<QPushButton>("Button6")->click();
    QTRY_COMPARE(child<QPushButton>("Button6")->text(), QStringLiteral("开始搜索"));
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
    child<QPushButton>("Button6")->click(); // Taobao: the run goes on in the background
    QTRY_COMPARE(m_window->itemTable().rowCount(), 2);

    // Closing while the second page is on its way: the walk is stopped before the next link,
    // and only then is the table saved.
    QElapsedTimer clock;
    clock.start();
    m_window.reset();
    QVERIFY(clock.elapsed() < 5000);
    ItemTable saved;
    QVERIFY(loadItemTableFile(saved, m_dir->filePath(kItemTableFileName)).ok());
    QVERIFY(saved.rowCount() == 2 || saved.rowCount() == 3);
    QCOMPARE(saved.cell(ItemTable::ColTitle, 1), QStringLiteral("一号"));
    QCOMPARE(m_server.requestCount(QStringLiteral("/item.htm?id=3")), 0);
}

namespace {
const char kChildFolder[] = "QUORVEL_KILLED_CHILD_FOLDER";
const QByteArray kHarvested = "harvested";
} // namespace

void TestWindowHarvest::killedAfterHarvestKeepsTheRows()
{
    // Only the child's files in the folder: this test's own window saves nothing there.
    m_window.reset();
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(m_dir->filePath(name)));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), m_dir->path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("harvestThenWaitToBeKilled")});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(kHarvested) && child.state() == QProcess::Running &&
           clock.elapsed() < 120000) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    QVERIFY2(output.contains(kHarvested), output.constData());
    child.kill(); // SIGKILL: no shutdown, no save of its own
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    auto dialogs = std::make_shared<ScriptedDialogs>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), dialogs);
    QVERIFY(m_window);
    QTest::qWait(50);
    QCOMPARE(dialogs->texts(), QStringList());
    QCOMPARE(m_window->itemTable().rowCount(), 3);
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 1), QStringLiteral("一号"));
    QCOMPARE(m_window->itemTable().cell(ItemTable::ColTitle, 2), QStringLiteral("二号"));
    QCOMPARE(m_window->linkList().count(), 2);
}

void TestWindowHarvest::harvestThenWaitToBeKilled()
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        QSKIP("run in a child process by killedAfterHarvestKeepsTheRows");
    m_window.reset();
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
    QTRY_COMPARE_WITH_TIMEOUT(busyControlsEnabled(), QList<bool>(8, true), 30000);
    QCOMPARE(m_window->itemTable().rowCount(), 3);
    std::fputs("harvested\n", stdout);
    std::fflush(stdout);
    QTest::qWait(120000);
    QFAIL("not killed");
}

QTEST_MAIN(TestWindowHarvest)
#include "test_windowharvest.moc"
