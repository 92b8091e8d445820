// SPDX-License-Identifier: MIT
// The command line's row choice and its printed table.
#include "cli/ItemListing.h"
#include "cli/RowSelection.h"
#include "harvest/ItemTable.h"
#include "util/CommaText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestCliRows : public QObject
{
    Q_OBJECT

private slots:
    void rowSelection_data();
    void rowSelection();
    void listingKeepsOneRowPerLine();
    void jsonHasTheDocumentedKeysAndProperties();
};

// Each row gives the selection text, the row numbers expected for a table of 8 data rows, and
// whether an error is expected. When an error is expected, the rows column is left empty and is
// not compared.
void TestCliRows::rowSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("error");
    // The table has 8 data rows.
    QTest::newRow("all") << "all" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << false;
    QTest::newRow("none") << "none" << QList<int>{} << false;
    // Single rows and inclusive ranges mix freely. For example, "3-5" expands to 3, 4 and 5
    // between rows 1 and 8.
    QTest::newRow("rows and ranges") << "1,3-5,8" << QList<int>{1, 3, 4, 5, 8} << false;
    // The result is sorted in ascending order and holds each row once. Row 5 is named twice and
    // still yields {2, 5, 6}, and a blank after a comma is accepted.
    QTest::newRow("overlap and order") << "5-6, 2,5" << QList<int>{2, 5, 6} << false;
    QTest::newRow("blanks around a range") << " 2 - 3 " << QList<int>{2, 3} << false;
    // Row numbers count from 1, so 0 is out of range, just as 9 is in "7-9" against 8 rows.
    QTest::newRow("row 0") << "0" << QList<int>{} << true;
    QTest::newRow("beyond the table") << "7-9" << QList<int>{} << true;
    QTest::newRow("backward range") << "5-3" << QList<int>{} << true;
    QTest::newRow("not a number") << "1,x" << QList<int>{} << true;
    // An empty part between two commas makes the whole text an error, instead of being skipped.
    QTest::newRow("empty part") << "1,,2" << QList<int>{} << true;
    // A leading minus is rejected as an error, not read as a range with an empty start.
    QTest::newRow("negative") << "-2" << QList<int>{} << true;
    // The value does not fit in a 32-bit int and must give an error rather than wrap around to
    // some row.
    QTest::newRow("huge number") << "99999999999" << QList<int>{} << true;
}

void TestCliRows::rowSelection()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    QFETCH(bool, error);
    const RowSelection selection = parseRowSelection(text, 8);
    // An error is signalled only by a non-empty message, and the rows are compared only when no
    // error is expected.
    QCOMPARE(!selection.error.isEmpty(), error);
    if (!error)
        QCOMPARE(selection.rows, rows);
}

void TestCliRows::listingKeepsOneRowPerLine()
{
    ItemTable table;
    // Two rows are built: the first has a title and a link and keeps its default selection, and
    // the second is explicitly unselected.
    table.resetTable();
    const int row = table.appendRow().row;
    // The tab and the line break in the title must become blanks in the listing. Otherwise the row
    // would split into more fields or more lines.
    table.setCell(ItemTable::ColTitle, row, QStringLiteral("标题\t带制表符\n和换行"));
    table.setCell(ItemTable::ColLink, row, QStringLiteral("http://a/item.htm?id=1"));
    table.setRowSelected(table.appendRow().row, false);

    const QList<QByteArray> lines = itemTableTsv(table).split('\n');
    QCOMPARE(lines.size(), 3); // two rows and the empty text after the last line break
    const QList<QByteArray> fields = lines.at(0).split('\t');
    // Seven tab-separated fields per row: the selection flag is field 1, the title is field 2 and
    // the link is field 6.
    QCOMPARE(fields.size(), 7);
    QCOMPARE(QString::fromUtf8(fields.at(2)), QStringLiteral("标题 带制表符 和换行"));
    QCOMPARE(fields.at(1), "1");
    QCOMPARE(fields.at(6), "http://a/item.htm?id=1");
    // The unselected second row prints its selection flag as "0".
    QCOMPARE(lines.at(1).split('\t').at(1), "0");
}

void TestCliRows::jsonHasTheDocumentedKeysAndProperties()
{
    ItemTable table;
    table.resetTable();
    const int row = table.appendRow().row;
    // The quotes and markup must survive the JSON escaping and come back unchanged.
    table.setCell(ItemTable::ColEditedDescription, row, QStringLiteral("<p>本地\"描述\"</p>"));
    // The property list holds three entries, all written through commaTextWrite. The first has a
    // comma inside its value, the second has no name, and the third has a second colon.
    table.setCell(ItemTable::ColProperties, row,
                  commaTextWrite({QStringLiteral("颜色:红, 蓝"), QStringLiteral("无名称"),
                                  QStringLiteral("尺寸:XL:加大")}));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(itemTableJson(table), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject item = document.array().at(0).toObject();
    // Keys are sorted before comparing, so the order in which the object lists them does not
    // matter.
    QStringList keys = item.keys();
    keys.sort();
    QCOMPARE(keys, QStringList({"category", "delivery", "description", "link", "localDescription",
                                "price", "properties", "row", "selected", "title", "watermark"}));
    // The row number in JSON counts from 1, and a row that was never unselected reads as selected.
    QCOMPARE(item.value("row").toInt(), 1);
    QCOMPARE(item.value("selected").toBool(), true);
    QCOMPARE(item.value("localDescription").toString(), QStringLiteral("<p>本地\"描述\"</p>"));
    const QJsonArray properties = item.value("properties").toArray();
    QCOMPARE(properties.size(), 3);
    // Each property splits at its first colon. "颜色:红, 蓝" gives name "颜色" and value "红, 蓝", so the
    // comma stays inside the value.
    QCOMPARE(properties.at(0).toObject().value("name").toString(), QStringLiteral("颜色"));
    QCOMPARE(properties.at(0).toObject().value("value").toString(), QStringLiteral("红, 蓝"));
    // An entry without a colon gets an empty name and keeps its whole text as the value.
    QCOMPARE(properties.at(1).toObject().value("name").toString(), QString());
    QCOMPARE(properties.at(1).toObject().value("value").toString(), QStringLiteral("无名称"));
    // Only the first colon separates, so "尺寸:XL:加大" keeps "XL:加大" as its value.
    QCOMPARE(properties.at(2).toObject().value("value").toString(), QStringLiteral("XL:加大"));
}

QTEST_GUILESS_MAIN(TestCliRows)
#include "test_clirows.moc"
