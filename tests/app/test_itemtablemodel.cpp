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
    table.InitItemTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 500; ++i) {
        const int row = table.AppendItemRow();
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
    table.InitItemTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Halfway the workers wait for the first deletion: on a busy machine they could otherwise
    // finish before the UI thread runs at all, and nothing would be deleted while they append.
    std::atomic<bool> uiDeleted = false;
    QThread *workers[2];
    for (QThread *&worker : workers) {
        worker = QThread::create([&table, &uiDeleted] {
            for (int i = 0; i < 400; ++i) {
                while (i == 200 && !uiDeleted)
                    QThread::msleep(1);
                const quint64 key = table.rowKey(table.AppendItemRow());
                table.setCellOfKey(key, ItemTable::ColTitle, QStringLiteral("item"));
                table.setAttributeCellOfKey(key, i % 40, QStringLiteral("p%1").arg(i % 40),
                                            QStringLiteral("v"));
            }
        });
        worker->start();
    }
    // The user deletes rows on the UI thread while the workers append.
    int deleted = 0;
    while (!workers[0]->isFinished() || !workers[1]->isFinished()) {
        if (table.rowCount() > 3) {
            table.StringGridDel(2);
            ++deleted;
            uiDeleted = true;
        }
        QTest::qWait(1);
    }
    for (QThread *worker : workers) {
        QVERIFY(worker->wait(10000));
        delete worker;
    }
    QTRY_COMPARE(model.rowCount(), table.rowCount());
    QCOMPARE(model.rowCount(), 801 - deleted);
    QTRY_COMPARE(model.columnCount(), 52);
    for (int row = 1; row < model.rowCount(); ++row)
        QCOMPARE(model.index(row, ItemTable::ColNo).data().toString(), QString::number(row));
}

void TestItemTableModel::resetAndRestore()
{
    ItemTable table;
    table.InitItemTable();
    ItemTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.SetAttributeCell(table.AppendItemRow(), 3, QStringLiteral("颜色"), QStringLiteral("红"));
    QTRY_COMPARE(model.columnCount(), 16);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table.InitItemTable();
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
