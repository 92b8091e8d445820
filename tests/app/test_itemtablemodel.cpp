// SPDX-License-Identifier: MIT
// The view's adapter of the item table: it follows appends, cell changes, deletes, widenings
// and resets made from any thread, in bursts, and never tells the view of a row or column the
// table does not have.
#include "app/ItemTableModel.h"
#include "harvest/ItemTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

class TestItemTableModel : public QObject
{
    Q_OBJECT

private slots:
    void burstOfAppendsIsOneInsert();
    void followsWorkersWhileTheUiDeletes();
    void resetAndRestore();
};

void TestItemTableModel::burstOfAppendsIsOneInsert()
{
    ItemTable table;
    table.resetTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 500; ++i) {
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, QStringLiteral("t%1").arg(row));
    }
    QTRY_COMPARE(model.rowCount(), 501);
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.first().at(1).toInt(), 1);
    QCOMPARE(inserts.first().at(2).toInt(), 500);
    QVERIFY(changes.count() <= 1);
    QCOMPARE(model.index(500, ItemTable::ColTitle).data().toString(), QStringLiteral("t500"));
}

void TestItemTableModel::followsWorkersWhileTheUiDeletes()
{
    ItemTable table;
    table.resetTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QThread *workers[2];
    std::atomic<int> deleted = 0;
    for (QThread *&worker : workers) {
        worker = QThread::create([&table, &deleted] {
            for (int i = 0; i < 400; ++i) {
                // Halfway, hold on until the UI has deleted a row, so that deletes really
                // interleave with appends however the threads are scheduled.
                while (i == 200 && deleted == 0)
                    QThread::yieldCurrentThread();
                const quint64 key = table.rowKey(table.appendRow().row);
                table.setCellOfKey(key, ItemTable::ColTitle, QStringLiteral("item"));
                table.setAttributeCellOfKey(key, i % 40, QStringLiteral("p%1").arg(i % 40),
                                            QStringLiteral("v"));
            }
        });
        worker->start();
    }
    // The user deletes rows on the UI thread while the workers append.
    while (!workers[0]->isFinished() || !workers[1]->isFinished()) {
        if (table.rowCount() > 3) {
            table.removeRow(2);
            ++deleted;
        }
        QTest::qWait(1);
    }
    for (QThread *worker : workers) {
        QVERIFY(worker->wait(10000));
        delete worker;
    }
    QVERIFY(deleted > 0);
    QTRY_COMPARE(model.rowCount(), table.rowCount());
    QCOMPARE(model.rowCount(), 801 - deleted.load());
    QTRY_COMPARE(model.columnCount(), 52);
    for (int row = 1; row < model.rowCount(); ++row)
        QCOMPARE(model.index(row, ItemTable::ColNo).data().toString(), QString::number(row));
}

void TestItemTableModel::resetAndRestore()
{
    ItemTable table;
    table.resetTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.setAttributeCell(table.appendRow().row, 3, QStringLiteral("颜色"), QStringLiteral("红"));
    QTRY_COMPARE(model.columnCount(), 16);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table.resetTable();
    QTRY_COMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 12);
    table.replaceAll({{"序号", "选择"}, {"1", " "}, {"2", ""}}, 14);
    QTRY_COMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 14);
    QCOMPARE(model.index(1, ItemTable::ColSelect).data().toString(), QStringLiteral(" "));
}

QTEST_MAIN(TestItemTableModel)
#include "test_itemtablemodel.moc"
