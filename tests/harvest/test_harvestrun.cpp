// SPDX-License-Identifier: MIT
// The start command: busy and idle state, the Start caption, the per-link workers of data
// source 2 counted down while the event loop runs, and the stopping of workers at shutdown.
#include "harvest/HarvestRun.h"
#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "tests/harvest/HarvestTestCase.h"
#include "util/CodePage936.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// These are the control events of a run from start to end, in order. Mid-run checks compare with
// the first two of them.
const QStringList kRunEvents{"busy", "caption Button6 搜索中..", "caption Button6 开始搜索",
                             "idle"};

QByteArray itemPage(const QString &title)
{
    // The title appears both in the page title with the 淘宝网 suffix and in the heading, and the
    // price sits in em.tb-rmb-num.
    return toCodePage936(QStringLiteral("<html><head><title>") + title +
                         QStringLiteral("-淘宝网</title></head><body><em class=\"tb-rmb-num\">"
                                        "5.00</em><h1 class=\"d-title\">") +
                         title + QStringLiteral("</h1></body></html>"));
}

} // namespace

class TestHarvestRun : public HarvestTestCase
{
    Q_OBJECT

private slots:
    void nothingToDo_data();
    void nothingToDo();
    void workersRunAtOnce();
    void failingWorkerStillCountsDown();
    void stopWorkersEndsAWalk();
    void stopEndsTheWalkAfterTheCurrentLink_data();
    void stopEndsTheWalkAfterTheCurrentLink();
    void itemsInTheTableAreSkipped_data();
    void itemsInTheTableAreSkipped();
    void secondStartWhileRunningIsIgnored();
    void errorEndsTheWorkerReported_data();
    void errorEndsTheWorkerReported();

private:
    QString item(int id) const
    {
        return m_market.server.url(QStringLiteral("/item.htm?id=%1").arg(id));
    }
};

void TestHarvestRun::nothingToDo_data()
{
    // -1 is cast to a DataSource value that names no source.
    QTest::addColumn<int>("source");
    QTest::newRow("Taobao, empty list") << 0;
    QTest::newRow("1688, empty list") << 1;
    QTest::newRow("per-link, empty list") << 2;
    QTest::newRow("no source chosen") << -1;
}

void TestHarvestRun::nothingToDo()
{
    QFETCH(int, source);
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource(source), {});
    // The finished signal may already have been emitted inside start(), so the count is checked
    // before waiting.
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(run.runningWorkers(), 0);
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    // With nothing to harvest, the table keeps only its header row and no request reaches the
    // server.
    QCOMPARE(m_table->rowCount(), 1);
    QVERIFY(m_market.server.requests().isEmpty());
}

void TestHarvestRun::workersRunAtOnce()
{
    // The first link's page arrives last: with all workers at once its row comes last too.
    m_market.serveGbk("/item.htm?id=1", itemPage("慢"), 1500);
    m_market.serveGbk("/item.htm?id=2", itemPage("快二"));
    m_market.serveGbk("/item.htm?id=3", itemPage("快三"));
    m_window->watermark = QStringLiteral("开始时的水印");
    m_window->optionTitleWithPrice = true; // not applied by per-link workers

    HarvestRun run(*m_table, *m_window);
    int runningMidway = -1, rowsMidway = -1;
    QStringList eventsMidway;
    // Fires inside the run's wait: the event loop keeps running while the workers do.
    QTimer::singleShot(700, this, [&] {
        // At 700 ms the two fast pages are in and the 1500 ms page is still pending: one worker is
        // running and there are three rows, header included.
        runningMidway = run.runningWorkers();
        rowsMidway = m_table->rowCount();
        eventsMidway = m_window->controlEvents();
        // The watermark is changed mid-run to show that each row keeps the one read when the run
        // started.
        m_window->watermark = QStringLiteral("后来的水印");
    });
    // start() with source 2 returns only after the workers have ended, so the timer above fires
    // during this call.
    run.start(DataSource::PaiPai, {item(1), item(2), item(3)});

    QCOMPARE(runningMidway, 1);
    QCOMPARE(rowsMidway, 3);
    QCOMPARE(eventsMidway, kRunEvents.mid(0, 2));
    QCOMPARE(run.runningWorkers(), 0);
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    QCOMPARE(m_table->rowCount(), 4);
    const QList<QStringList> rows = m_table->snapshot();
    const QHash<QString, int> idOfTitle{{"慢", 1}, {"快二", 2}, {"快三", 3}};
    for (int r = 1; r <= 3; ++r) {
        const QStringList &row = rows.at(r);
        // Row numbers follow the order in which rows are appended, not the order of the links.
        QCOMPARE(row.at(ItemTable::ColNo), QString::number(r));
        // Each row holds its own link's page and link.
        QVERIFY(row.at(ItemTable::ColHtml).contains(row.at(ItemTable::ColTitle)));
        QCOMPARE(row.at(ItemTable::ColLink), item(idOfTitle.value(row.at(ItemTable::ColTitle))));
        QCOMPARE(row.at(ItemTable::ColWatermark), QStringLiteral("开始时的水印"));
        QCOMPARE(row.at(ItemTable::ColDelivery), QStringLiteral("-;;"));
    }
    // The slow first link's row is appended last.
    QCOMPARE(rows.at(3).at(ItemTable::ColTitle), QStringLiteral("慢"));
    // Each per-link worker makes one postage request, one for each of the three links.
    QCOMPARE(m_market.server.requestCount("/json/postageFee.htm"), 3);
}

void TestHarvestRun::failingWorkerStillCountsDown()
{
    m_market.serveGbk("/item.htm?id=1", itemPage("一"));
    m_market.serveBroken("/item.htm?id=2");
    m_market.serveGbk("/item.htm?id=3", itemPage("三"));
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource::PaiPai, {item(1), item(2), item(3)});
    // start() with source 2 returns with finished already emitted once, so no wait is needed.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(run.runningWorkers(), 0);
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    QCOMPARE(m_table->rowCount(), 3);
    QStringList titles{m_table->cell(ItemTable::ColTitle, 1),
                       m_table->cell(ItemTable::ColTitle, 2)};
    // The two good rows arrive in whatever order their workers finish, so the titles are sorted
    // before comparing.
    titles.sort();
    QCOMPARE(titles, QStringList({"一", "三"}));
    // The failed link is logged with its reason, and the run ends with its summary.
    const QStringList events = m_window->events();
    QCOMPARE(events.filter("log 失败：").size(), 1);
    QVERIFY(events.filter("log 失败：").first().startsWith("log 失败：" + item(2) + "（"));
    // The progress count reaches 3 of 3 because the failed link counts as done.
    QVERIFY(events.contains("run 3 / 3"));
    QVERIFY(events.contains("summary 完成：成功 2，失败 1"));
}

void TestHarvestRun::stopEndsTheWalkAfterTheCurrentLink_data()
{
    QTest::addColumn<int>("source");
    QTest::newRow("Taobao") << 0;
    QTest::newRow("per-link") << 2;
}

void TestHarvestRun::stopEndsTheWalkAfterTheCurrentLink()
{
    QFETCH(int, source);
    // Slow pages: the stop comes while the first link is being fetched.
    m_market.serveGbk("/item.htm", itemPage("商品"), 400);
    QStringList links;
    for (int n = 0; n < 10; ++n)
        links.append(item(n));
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    // The stop fires 100 ms in, while the first 400 ms fetch is still under way.
    QTimer::singleShot(100, &run, [&run] { run.stop(); });
    run.start(DataSource(source), links);
    // Source 2 returns from start() already finished, while source 0 needs the wait.
    QVERIFY(finished.count() == 1 || finished.wait(10000));

    const QStringList events = m_window->events();
    if (source == 0) {
        // The link in hand is finished and kept; no other is fetched.
        QCOMPARE(m_table->rowCount(), 2);
        QCOMPARE(m_market.server.requestCount(QStringLiteral("/item.htm")), 1);
        QVERIFY(events.contains("summary 已停止：成功 1，失败 0"));
    } else {
        // Every per-link worker is a link in hand: they give up their fetches, but those that
        // already hold their page may still give their row.
        QVERIFY(m_table->rowCount() < 11);
        QVERIFY(!events.filter("summary 已停止：").isEmpty());
    }
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    QVERIFY(!run.isRunning());
    run.stop(); // no run on: nothing happens
}

void TestHarvestRun::itemsInTheTableAreSkipped_data()
{
    QTest::addColumn<bool>("harvestAgain");
    QTest::newRow("skipped") << false;
    QTest::newRow("harvested again") << true;
}

void TestHarvestRun::itemsInTheTableAreSkipped()
{
    QFETCH(bool, harvestAgain);
    // Ids no other test of this market gives a route of its own.
    m_market.serveGbk("/item.htm", itemPage("商品"));
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource::TaoBao, {item(71), item(72)});
    QVERIFY(finished.wait(10000));
    // Clearing the requests makes the counts below cover only the second run.
    m_market.server.clearRequests();

    // Another link to the same item counts as the same item.
    const QString sameItem = m_market.server.url(QStringLiteral("/item.htm?spm=x&id=72"));
    const QStringList again{item(71), sameItem, item(73)};
    // The links whose items are already in the table are returned in the given order. They are
    // matched by item id, so the link with an extra spm parameter counts as item 72.
    QCOMPARE(run.linksAlreadyHarvested(again), QStringList({item(71), sameItem}));
    // The third argument, when true, harvests the links again instead of skipping them.
    run.start(DataSource::TaoBao, again, harvestAgain);
    QVERIFY(finished.wait(10000));

    const QStringList events = m_window->events();
    if (harvestAgain) {
        // The header, two rows from the first run and three new rows make six.
        QCOMPARE(m_table->rowCount(), 6);
        QVERIFY(events.filter("log 跳过：").isEmpty());
        QVERIFY(events.contains("summary 完成：成功 3，失败 0"));
    } else {
        // The header, two old rows and the new row for 73 make four. Only 73 was fetched.
        QCOMPARE(m_table->rowCount(), 4);
        QCOMPARE(m_table->cell(ItemTable::ColLink, 3), item(73));
        QCOMPARE(m_market.server.requestCount("/item.htm"), 1);
        QCOMPARE(events.filter("log 跳过："),
                 QStringList({"log 跳过：" + item(71) + "（商品已在表格中）",
                              "log 跳过：" + sameItem + "（商品已在表格中）"}));
        QVERIFY(events.contains("summary 完成：成功 1，失败 0，跳过 2"));
    }
}

void TestHarvestRun::stopWorkersEndsAWalk()
{
    // Fifty links at 100 ms each keep the walk running long enough to stop it partway.
    m_market.serveGbk("/item.htm", itemPage("商品"), 100);
    QStringList links;
    for (int n = 0; n < 50; ++n)
        links.append(item(n));
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource::TaoBao, links);
    QTRY_VERIFY_WITH_TIMEOUT(m_table->rowCount() > 1, 5000);
    // stopWorkers is expected to return true once the workers have ended within the 5000 ms given.
    QVERIFY(run.stopWorkers(5000));
    const int rows = m_table->rowCount();
    QVERIFY(rows < 51);
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    // No row is appended after stopWorkers returns, even while finished is still awaited.
    QCOMPARE(m_table->rowCount(), rows);
}

void TestHarvestRun::secondStartWhileRunningIsIgnored()
{
    m_market.serveGbk("/item.htm?id=1", itemPage("一"), 300);
    m_market.serveGbk("/item.htm?id=2", itemPage("二"));
    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource::TaoBao, {item(1)});
    // The first run is still waiting on its 300 ms page, so this second start is dropped along
    // with its source and links.
    run.start(DataSource::PaiPai, {item(2)});
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_window->controlEvents(), kRunEvents);
    QCOMPARE(m_table->rowCount(), 2);
    // The ignored start never requested its link.
    QCOMPARE(m_market.server.requestCount("/item.htm?id=2"), 0);
}

void TestHarvestRun::errorEndsTheWorkerReported_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("pagesFetched");
    // The whole-run harvesters stop at the error; the per-link workers all ran at once.
    QTest::newRow("Taobao") << 0 << 2;
    QTest::newRow("1688") << 1 << 2;
    QTest::newRow("per-link") << 2 << 3;
}

void TestHarvestRun::errorEndsTheWorkerReported()
{
    QFETCH(int, source);
    QFETCH(int, pagesFetched);
    for (int n = 1; n <= 3; ++n)
        m_market.serveGbk(QStringLiteral("/item.htm?id=%1").arg(n), itemPage("商品"));
    // Something the worker did not expect, raised on its own thread in the middle of its work.
    connect(
        m_table.get(), &ItemTable::rowsAppended, this,
        [](int first) {
            if (first == 2)
                throw std::runtime_error("out of memory");
        },
        Qt::DirectConnection);

    HarvestRun run(*m_table, *m_window);
    QSignalSpy finished(&run, &HarvestRun::finished);
    run.start(DataSource(source), {item(1), item(2), item(3)});
    QVERIFY(finished.count() == 1 || finished.wait(10000));

    // The exception's message is logged between busy and the caption restore, and the run still
    // reaches idle.
    QCOMPARE(m_window->controlEvents(),
             QStringList({"busy", "caption Button6 搜索中..", "log 采集意外中止（out of memory）",
                          "caption Button6 开始搜索", "idle"}));
    // Page fetches are counted as all requests minus the postage requests.
    QCOMPARE(m_market.server.requests().size() -
                 m_market.server.requestCount(QStringLiteral("/json/postageFee.htm")),
             pagesFetched);
    // The row whose append raised the exception stays, so the table holds the header plus one row
    // per fetched page.
    QCOMPARE(m_table->rowCount(), pagesFetched + 1);
    QVERIFY(!m_table->cell(ItemTable::ColLink, 1).isEmpty());
}

QTEST_GUILESS_MAIN(TestHarvestRun)
#include "test_harvestrun.moc"
