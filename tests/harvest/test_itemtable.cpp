// SPDX-License-Identifier: MIT
#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// A table with the given titles in column 2 of rows 1..n.
void fillTitles(ItemTable &table, const QStringList &titles)
{
    // Uses the row number that appendRow returns, so on a fresh table the titles land in rows 1..n
    // in the order given.
    for (const QString &title : titles)
        table.setCell(ItemTable::ColTitle, table.appendRow().row, title);
}

// Walks from firstRow to the last row. The default of 1 skips the header row 0, so a table holding
// only its header gives an empty list.
QStringList column(const ItemTable &table, int col, int firstRow = 1)
{
    QStringList values;
    for (int r = firstRow; r < table.rowCount(); ++r)
        values.append(table.cell(col, r));
    return values;
}

// Gives the decimal texts from first to last inclusive: numbers(1, 3) gives "1", "2", "3". When
// first > last it gives an empty list, which is the expected ColNo column of a header-only table.
QStringList numbers(int first, int last)
{
    QStringList values;
    for (int n = first; n <= last; ++n)
        values.append(QString::number(n));
    return values;
}

// A listener that mirrors the row count from the signals alone, as the window's adapter does.
class RowMirror : public QObject
{
public:
    // Starts from the current row count and then changes it only through the two signals. The
    // handlers are direct connections, so they run on whichever thread emits; the mutex guards
    // m_rows and m_faults against the main thread's reads.
    explicit RowMirror(ItemTable &table) : m_table(table)
    {
        m_rows = table.rowCount();
        connect(
            &table, &ItemTable::rowsAppended, this,
            [this](int first, int last) {
                QMutexLocker lock(&m_mutex);
                // Appends must be announced in the order they happened. A first row that differs
                // from the mirrored count means a gap or an overlap, so it counts as a fault.
                if (first != m_rows)
                    ++m_faults;
                // last is inclusive, so after rows first..last the count is last + 1. For example,
                // (3, 3) gives 4.
                m_rows = last + 1;
                // Reading the table from inside the signal only works when it was emitted unlocked.
                if (m_table.rowCount() <= last)
                    ++m_faults;
            },
            Qt::DirectConnection);
        connect(
            &table, &ItemTable::rowRemoved, this,
            [this](int row) {
                QMutexLocker lock(&m_mutex);
                // Row 0 is the header, and a row at or past the mirrored count does not exist. A
                // removal of either counts as a fault.
                if (row < 1 || row >= m_rows)
                    ++m_faults;
                --m_rows;
            },
            Qt::DirectConnection);
    }
    int rows() const
    {
        QMutexLocker lock(&m_mutex);
        return m_rows;
    }
    int faults() const
    {
        QMutexLocker lock(&m_mutex);
        return m_faults;
    }

private:
    ItemTable &m_table;
    // Mutable so that the const readers rows() and faults() can still lock it.
    mutable QMutex m_mutex;
    int m_rows = 0;
    int m_faults = 0;
};

} // namespace

// QTest runs each private slot as a test. Each slot ending in _data supplies the rows for the slot
// of the same name, which reads them through QFETCH.
class TestItemTable : public QObject
{
    Q_OBJECT

private slots:
    void resetGivesHeaderRowAndWidths();
    void appendNumbersAndSelects();
    void deleteRow_data();
    void deleteRow();
    void attributeCells_data();
    void attributeCells();
    void attributeNamesFollowHeaderChanges();
    void attributeNameLetterCase_data();
    void attributeNameLetterCase();
    void propertiesGoUnderTheirNames();
    void attributeColumnsStopAtTheirBound();
    void namedAttributeFollowsARestoredHeader();
    void writesOutsideTheTableAreDropped();
    void keyedWritesFollowTheirRow();
    void snapshotAndReplaceAll();
    void selectedRows();
    void concurrentAppendsGetDistinctRows();
    void workerWritesWhileRowsAreDeleted();
    void signalsFollowTheChanges();
};

// Rows and an attribute column are added first, so the reset must remove both. It leaves only the
// header row and the 12 fixed columns, and emits tableReset exactly once.
void TestItemTable::resetGivesHeaderRowAndWidths()
{
    ItemTable table;
    fillTitles(table, {"a", "b"});
    table.setAttributeCell(1, 2, "P", "p");
    QSignalSpy reset(&table, &ItemTable::tableReset);
    table.resetTable();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.colCount(), 12);
    QCOMPARE(table.snapshot().first(),
             QStringList({"序号", "选择", "商品名称", "商品分类", "价格", "配送方式", "商品详情",
                          "html", "宝贝属性", "宝贝连接", "商品详情本地", "图片水印"}));
    QList<int> widths;
    for (int c = 0; c < 12; ++c)
        widths.append(table.colWidth(c));
    // Columns 6 to 10 report -1, while the other fixed columns have set widths.
    QCOMPARE(widths, QList<int>({35, 35, 350, 100, 100, 80, -1, -1, -1, -1, -1, 100}));
    // A read past the last column gives an empty QString rather than failing.
    QCOMPARE(table.cell(14, 0), QString());
}

// Each append writes its own number into ColNo and " " into ColSelect. selectedRows treats that
// mark as selected, so new rows start selected.
void TestItemTable::appendNumbersAndSelects()
{
    ItemTable table;
    QSignalSpy appended(&table, &ItemTable::rowsAppended);
    QCOMPARE(table.appendRow().row, 1);
    QCOMPARE(table.appendRow().row, 2);
    QCOMPARE(column(table, ItemTable::ColNo), QStringList({"1", "2"}));
    QCOMPARE(column(table, ItemTable::ColSelect), QStringList({" ", " "}));
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(appended.count(), 2);
    // rowsAppended carries an inclusive (first, last) pair, so a single append announces the same
    // row twice: (2, 2).
    QCOMPARE(appended.at(1), QVariantList({2, 2}));
}

// The first three rows remove a real row. Row 0 is the header, and -1 and 6 lie outside the five
// data rows, so those three leave every title in place.
void TestItemTable::deleteRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("titlesAfter");
    QTest::newRow("second of five") << 2 << QStringList{"a", "c", "d", "e"};
    QTest::newRow("first") << 1 << QStringList{"b", "c", "d", "e"};
    QTest::newRow("last") << 5 << QStringList{"a", "b", "c", "d"};
    QTest::newRow("header row") << 0 << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("negative") << -1 << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("beyond the table") << 6 << QStringList{"a", "b", "c", "d", "e"};
}

void TestItemTable::deleteRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, titlesAfter);
    ItemTable table;
    fillTitles(table, {"a", "b", "c", "d", "e"});
    table.removeRow(row);
    QCOMPARE(column(table, ItemTable::ColTitle), titlesAfter);
    // ColNo is renumbered after a removal. Removing row 2 of five leaves "1".."4", not "1", "3",
    // "4", "5".
    QCOMPARE(column(table, ItemTable::ColNo), numbers(1, int(titlesAfter.size())));
    QCOMPARE(table.rowCount(), titlesAfter.size() + 1);
    // The header row is never touched, whatever row was asked for.
    QCOMPARE(table.cell(ItemTable::ColNo, 0), QStringLiteral("序号"));
    // The row that moved up into the last place leaves nothing behind.
    QCOMPARE(table.cell(ItemTable::ColTitle, table.rowCount()), QString());

    // Removing the only data row leaves just the header.
    ItemTable single;
    fillTitles(single, {"only"});
    single.removeRow(1);
    QCOMPARE(single.rowCount(), 1);
}

// Each step: "row|i|name|value". Expected headers are those of columns 12 on; expected
// values are "col,row=text".
void TestItemTable::attributeCells_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("colCount");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("values");

    // Row 1 takes entries 0, 1 and 2 under the new names P, Q and R. Each adds a column after the
    // 12 fixed ones, so the width reaches 15.
    const QStringList pqr{"1|0|P|p", "1|1|Q|q", "1|2|R|r"};
    QTest::newRow("three names widen to 15")
        << pqr << 15 << QStringList{"P", "Q", "R"} << QStringList{"12,1=p", "13,1=q", "14,1=r"};
    // Entry 0 points at column 12, but Q already heads column 13. The value follows the name into
    // column 13, and column 12 of row 2 stays empty.
    QTest::newRow("known name at entry 0 keeps the header")
        << pqr + QStringList{"2|0|Q|q2"} << 15 << QStringList{"P", "Q", "R"}
        << QStringList{"12,2=q2", "13,2="};
    // S heads no column, so entry 0 takes column 12 and renames its header. Row 1's p stays in
    // that column under the new name.
    QTest::newRow("new name at entry 0 renames column 12")
        << pqr + QStringList{"2|0|S|s"} << 15 << QStringList{"S", "Q", "R"}
        << QStringList{"12,2=s", "12,1=p"};
    // r matches the header R with letter case ignored, so x lands in column 14 and no header
    // changes.
    QTest::newRow("letter case ignored") << pqr + QStringList{"2|2|r|x"} << 15
                                         << QStringList{"P", "Q", "R"} << QStringList{"14,2=x"};
    // The fixed caption that heads ColPrice is not used as an attribute name. The value goes to
    // column 13 for entry 1, column 4 of row 2 stays empty, and header R keeps its place.
    QTest::newRow("fixed caption over an existing column")
        << pqr + QStringList{"2|1|价格|9.9"} << 15 << QStringList{"P", "Q", "R"}
        << QStringList{"13,2=9.9", "4,2="};
    // A known name beyond the table's width widens it with empty headers, so the value is kept.
    QTest::newRow("fixed caption beyond the table")
        << QStringList{"1|1|价格|9.9"} << 14 << QStringList{"", ""} << QStringList{"13,1=9.9"};
    // P already heads column 12. Entry 2 still lies past the 13 columns, so the table grows to 15
    // and x lands in column 14 under an empty header rather than under P.
    QTest::newRow("known name beyond the table")
        << QStringList{"1|0|P|p", "2|2|p|x"} << 15 << QStringList{"P", "", ""}
        << QStringList{"14,2=x", "12,2="};
    // An empty header cell inside the table counts as holding the empty name.
    QTest::newRow("empty name finds an empty header")
        << QStringList{"1|1|价格|9.9", "2|0||whole"} << 14 << QStringList{"", ""}
        << QStringList{"12,2=whole"};
    // On the 12-column table, entry 0 adds column 12 and gives it the empty name as its header.
    QTest::newRow("empty name on a fixed-width table")
        << QStringList{"1|0||whole"} << 13 << QStringList{""} << QStringList{"12,1=whole"};
    // Only rows 0..2 exist, so the write to row 3 is dropped and no column is added.
    QTest::newRow("row beyond the table is not written")
        << QStringList{"3|0|P|p"} << 12 << QStringList{} << QStringList{};
}

void TestItemTable::attributeCells()
{
    QFETCH(QStringList, steps);
    QFETCH(int, colCount);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, values);

    ItemTable table;
    fillTitles(table, {"a", "b"});
    for (const QString &step : steps) {
        // split keeps empty fields, so "2|0||whole" still yields four parts, with the empty name
        // at f[2].
        const QStringList f = step.split(u'|');
        table.setAttributeCell(f[0].toInt(), f[1].toInt(), f[2], f[3]);
    }
    QCOMPARE(table.colCount(), colCount);
    QCOMPARE(table.snapshot().first().mid(12), headers);
    for (const QString &value : values) {
        // For "12,1=p", the comma is at 2 and the equals sign at 4. That gives column 12, row
        // mid(3, 1) = 1, and the expected text "p". "13,2=" expects an empty cell.
        const int comma = int(value.indexOf(u',')), eq = int(value.indexOf(u'='));
        const int col = value.left(comma).toInt();
        const int row = value.mid(comma + 1, eq - comma - 1).toInt();
        QVERIFY2(table.cell(col, row) == value.mid(eq + 1), qPrintable(value));
    }
    // No step, fixed caption or not, may change the fixed header captions.
    QCOMPARE(table.cell(ItemTable::ColPrice, 0), QStringLiteral("价格"));
}

void TestItemTable::attributeNamesFollowHeaderChanges()
{
    // A name counts as known exactly while some header cell holds it, however the header
    // changed: renamed by a later page, edited, restored or reset.
    ItemTable table;
    fillTitles(table, {"a", "b"});
    table.setAttributeCell(1, 0, QStringLiteral("P"), QStringLiteral("p"));
    table.setAttributeCell(2, 0, QStringLiteral("S"), QStringLiteral("s")); // renames column 12
    // After the rename, p matches no header, so entry 1 claims column 13 and names it p.
    table.setAttributeCell(2, 1, QStringLiteral("p"), QStringLiteral("x"));
    QCOMPARE(table.cell(13, 0), QStringLiteral("p"));

    // Editing the header cell directly makes Q known and p unknown from then on.
    table.setCell(13, 0, QStringLiteral("Q"));
    // q is known through Q. Entry 2 therefore adds column 14 with an empty header rather than
    // naming it q.
    table.setAttributeCell(1, 2, QStringLiteral("q"), QStringLiteral("y"));
    QCOMPARE(table.snapshot().first().mid(12), QStringList({"S", "Q", ""}));
    // The empty cell just added to the header holds the empty name.
    table.setAttributeCell(1, 0, QString(), QStringLiteral("z"));
    // Column 14's empty header makes the empty name known, so entry 0 must not rename column 12.
    QCOMPARE(table.cell(12, 0), QStringLiteral("S"));

    // The replaced header has R in column 12, and the short data row reads as empty cells.
    table.replaceAll({{"序号", "选择", "", "", "", "", "", "", "", "", "", "", "R"}, {"1", " "}},
                     13);
    // r matches R, so entry 1 adds column 13 with an empty header.
    table.setAttributeCell(1, 1, QStringLiteral("r"), QStringLiteral("w"));
    QCOMPARE(table.snapshot().first().mid(12), QStringList({"R", ""}));
    // S went away with the old header and is unknown again, so the new column 14 for entry 2 is
    // named S.
    table.setAttributeCell(1, 2, QStringLiteral("S"), QStringLiteral("v"));
    QCOMPARE(table.cell(14, 0), QStringLiteral("S"));

    // The reset drops R along with the rest of the header. Entry 0 then names the new column 12 R.
    table.resetTable();
    table.appendRow().row;
    table.setAttributeCell(1, 0, QStringLiteral("R"), QStringLiteral("u"));
    QCOMPARE(table.snapshot().first().mid(12), QStringList({"R"}));
}

void TestItemTable::attributeNameLetterCase_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("ASCII") << "Color"
                           << "cOLOR" << true;
    QTest::newRow("capital sharp s") << "ß"
                                     << "ẞ" << true;
    QTest::newRow("Kelvin sign") << "k"
                                 << "\u212A" << true;
    QTest::newRow("final sigma") << "ΣΑΣ"
                                 << "σας" << true;
    QTest::newRow("outside the BMP") << "\U00010400"
                                     << "\U00010428" << true;
    QTest::newRow("dotted capital I is not i") << "i"
                                               << "İ" << false;
    QTest::newRow("width differs") << "Ａ"
                                   << "A" << false;
}

// The second write uses entry 1, which is column 13. If the name matches the first header, it
// writes under that header and leaves column 13's header empty; otherwise column 13 is named after
// it.
void TestItemTable::attributeNameLetterCase()
{
    QFETCH(QString, header);
    QFETCH(QString, name);
    QFETCH(bool, known);
    ItemTable table;
    fillTitles(table, {"a", "b"});
    table.setAttributeCell(1, 0, header, QStringLiteral("1"));
    table.setAttributeCell(2, 1, name, QStringLiteral("2"));
    // With row "ASCII", cOLOR matches Color in column 12, so column 13 gets an empty header. With
    // row "width differs", A does not match the fullwidth header, so column 13 is headed A.
    QCOMPARE(table.cell(13, 0), known ? QString() : name);
}

void TestItemTable::propertiesGoUnderTheirNames()
{
    ItemTable table;
    const quint64 first = table.appendRow().key;
    const quint64 second = table.appendRow().key;
    // Entries split at their colon. "no colon" has no name and ":no name" has an empty one, so
    // neither gets a column.
    writeAttributeColumns(table, first, {"香型:清香", "面料:棉", "no colon", ":no name"});
    // Another item lists other properties, in another order and letter case.
    writeAttributeColumns(table, second, {"颜色:红", "面料:麻", "Size:L"});
    // size matches the Size header written by the second item, so M goes under it and the header
    // keeps its first spelling.
    writeAttributeColumns(table, first, {"size:M"});

    const QList<QStringList> rows = table.snapshot();
    // Headers appear in the order their names were first seen across all items. A row has empty
    // cells under names it never listed.
    QCOMPARE(rows.at(0).mid(12), QStringList({"香型", "面料", "颜色", "Size"}));
    QCOMPARE(rows.at(1).mid(12), QStringList({"清香", "棉", "", "M"}));
    QCOMPARE(rows.at(2).mid(12), QStringList({"", "麻", "红", "L"}));
}

void TestItemTable::attributeColumnsStopAtTheirBound()
{
    constexpr int count = 40000;
    QStringList properties;
    for (int i = 0; i < count; ++i)
        properties.append(QStringLiteral("属性%1:值%1").arg(i));
    ItemTable table;
    const quint64 key = table.appendRow().key;
    writeAttributeColumns(table, key, properties);

    // Only kMaxAttributeColumns names get columns, taken in the order given. The rest of the 40000
    // properties are dropped.
    QCOMPARE(table.colCount(), ItemTable::FixedColumns + ItemTable::kMaxAttributeColumns);
    const QList<QStringList> rows = table.snapshot();
    for (int i = 0; i < ItemTable::kMaxAttributeColumns; ++i) {
        const int col = ItemTable::FixedColumns + i;
        QVERIFY(rows.at(0).at(col) == QStringLiteral("属性%1").arg(i));
        QVERIFY(rows.at(1).at(col) == QStringLiteral("值%1").arg(i));
    }
    // A full table still takes values of names it has, and refuses new names.
    const quint64 next = table.appendRow().key;
    // A full table still accepts a value for a name it already has, and returns true.
    QVERIFY(table.setNamedAttributeOfKey(next, QStringLiteral("属性7"), QStringLiteral("x")));
    QCOMPARE(table.cell(ItemTable::FixedColumns + 7, 2), QStringLiteral("x"));
    // A new name is refused with false, and the width stays at its bound.
    QVERIFY(!table.setNamedAttributeOfKey(next, QStringLiteral("新属性"), QStringLiteral("y")));
    QCOMPARE(table.colCount(), ItemTable::FixedColumns + ItemTable::kMaxAttributeColumns);
}

void TestItemTable::namedAttributeFollowsARestoredHeader()
{
    // A table restored from its file, then renamed in place by a positional write: the named
    // write must find the header as it stands now.
    ItemTable table;
    QStringList header = table.snapshot().at(0);
    header << "面料"
           << "颜色";
    table.replaceAll({header, {"1", " "}}, int(header.size()));
    // The unknown name at entry 0 renames column 12, so the name restored there is no longer
    // known.
    table.setAttributeCell(1, 0, QStringLiteral("产地"), QStringLiteral("杭州"));
    // This name still heads column 13 from the restored file, so the value goes there.
    QVERIFY(table.setNamedAttributeOfKey(table.rowKey(1), QStringLiteral("颜色"), "蓝"));
    // The name taken off column 12 matches no header now, so this write adds column 14 for it.
    QVERIFY(table.setNamedAttributeOfKey(table.rowKey(1), QStringLiteral("面料"), "麻"));
    QCOMPARE(table.snapshot().at(0).mid(12), QStringList({"产地", "颜色", "面料"}));
    QCOMPARE(table.snapshot().at(1).mid(12), QStringList({"杭州", "蓝", "麻"}));
}

void TestItemTable::writesOutsideTheTableAreDropped()
{
    ItemTable table;
    fillTitles(table, {"a"});
    QSignalSpy changed(&table, &ItemTable::cellChanged);
    // setCell never widens or lengthens the table. Column 12 and row 2 do not exist yet, so these
    // writes, and the negative column, emit no cellChanged.
    table.setCell(12, 1, "beyond the columns");
    table.setCell(2, 2, "beyond the rows");
    table.setCell(-1, 1, "negative");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(table.colCount(), 12);
    QCOMPARE(table.rowCount(), 2);
    // Only setAttributeCell widens the table: it adds column 12 and fills row 1, while row 2 still
    // does not exist.
    table.setAttributeCell(1, 0, "P", "p");
    QCOMPARE(table.cell(12, 1), QStringLiteral("p"));
    QCOMPARE(table.cell(12, 2), QString());
}

void TestItemTable::keyedWritesFollowTheirRow()
{
    ItemTable table;
    const ItemTable::AppendedRow first = table.appendRow();
    const ItemTable::AppendedRow second = table.appendRow();
    const ItemTable::AppendedRow third = table.appendRow();
    QCOMPARE(second.row, 2);
    QCOMPARE(table.rowKey(2), second.key);
    // Each row gets its own key, which stays with the row however its position changes.
    QVERIFY(first.key != second.key && second.key != third.key);

    // Removing row 1 moves the others up. The removed key then maps to -1 and the second row's key
    // maps to row 1.
    table.removeRow(first.row);
    QCOMPARE(table.rowOfKey(first.key), -1);
    QCOMPARE(table.rowOfKey(second.key), 1);
    QVERIFY(table.setCellOfKey(second.key, ItemTable::ColTitle, "second"));
    // The keyed attribute write reaches the third row at its new position 2 and adds column 12.
    QVERIFY(table.setAttributeCellOfKey(third.key, 0, "P", "third"));
    QCOMPARE(column(table, ItemTable::ColTitle), QStringList({"second", ""}));
    QCOMPARE(column(table, 12), QStringList({"", "third"}));
    QCOMPARE(table.cellOfKey(third.key, 12), QStringLiteral("third"));

    // The writes of a deleted row's worker go nowhere.
    table.removeRow(table.rowOfKey(third.key));
    QVERIFY(!table.setCellOfKey(third.key, ItemTable::ColTitle, "late"));
    QVERIFY(!table.setAttributeCellOfKey(third.key, 1, "Q", "late"));
    QCOMPARE(table.cellOfKey(third.key, ItemTable::ColTitle), QString());
    QCOMPARE(column(table, ItemTable::ColTitle), QStringList({"second"}));
    // The refused write under the new name Q added no column, so the width stays at 13.
    QCOMPARE(table.colCount(), 13);

    // Keys are never reused, not even after a reset.
    table.resetTable();
    // After the reset the first data row is row 1 again, but its key is new.
    const ItemTable::AppendedRow again = table.appendRow();
    QCOMPARE(again.row, 1);
    QVERIFY(again.key != first.key && again.key != second.key && again.key != third.key);
    QCOMPARE(table.rowOfKey(second.key), -1);
    QCOMPARE(table.rowOfKey(0), -1);
}

void TestItemTable::snapshotAndReplaceAll()
{
    ItemTable source;
    fillTitles(source, {"a", "b"});
    source.setAttributeCell(2, 1, "Q", "q");
    const QList<QStringList> rows = source.snapshot();
    QCOMPARE(rows.size(), 3);
    // snapshot pads every row to colCount. The attribute write widened the table to 14, so even
    // rows with no attribute values have 14 cells.
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), 14);

    ItemTable copy;
    // The header row has a key of its own, and replaceAll gives it a new one.
    const quint64 oldKey = copy.rowKey(0);
    QSignalSpy reset(&copy, &ItemTable::tableReset);
    // replaceAll emits tableReset once and reproduces the rows exactly. The keys are fresh: the
    // old header's key maps to -1, and every new row's key maps back to its row.
    copy.replaceAll(rows, 14);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(copy.snapshot(), rows);
    QCOMPARE(copy.rowOfKey(oldKey), -1);
    QCOMPARE(copy.rowOfKey(copy.rowKey(2)), 2);

    // Short rows read as empty cells, cells beyond the column count are dropped.
    copy.replaceAll({{"h0", "h1", "h2"}, {"1"}}, 2);
    QCOMPARE(copy.snapshot(), QList<QStringList>({{"h0", "h1"}, {"1", ""}}));
    QCOMPARE(copy.cell(2, 0), QString());

    // An empty list still leaves a header row, here of 12 columns.
    copy.replaceAll({}, 12);
    QCOMPARE(copy.rowCount(), 1);
    QCOMPARE(copy.colCount(), 12);
}

void TestItemTable::selectedRows()
{
    ItemTable table;
    fillTitles(table, {"a", "b", "c", "d"});
    // Clearing ColSelect deselects a row; the " " that appendRow writes marks it selected.
    table.setCell(ItemTable::ColSelect, 2, QString());
    table.setCell(ItemTable::ColSelect, 4, QString());
    QCOMPARE(table.selectedRows(), QList<int>({1, 3}));
    table.resetTable();
    // The reset leaves no data rows, so none are selected.
    QCOMPARE(table.selectedRows(), QList<int>());
}

void TestItemTable::concurrentAppendsGetDistinctRows()
{
    constexpr int kPerThread = 2000;
    ItemTable table;
    // Each thread appends a row, then writes to it only through its key. Its cells then stay on
    // its own row while the other thread appends between its steps.
    auto appender = [&table](const QString &tag) {
        return QThread::create([&table, tag] {
            for (int n = 0; n < kPerThread; ++n) {
                const ItemTable::AppendedRow appended = table.appendRow();
                table.setCellOfKey(appended.key, ItemTable::ColTitle, tag);
                table.setCellOfKey(appended.key, ItemTable::ColLink, QString::number(n));
                // Both threads use entries 0..2 under names that differ per thread, so they keep
                // renaming columns 12..14. Only the final width, 15, is checked.
                table.setAttributeCellOfKey(appended.key, n % 3, tag + QString::number(n % 3), tag);
            }
        });
    };
    std::unique_ptr<QThread> a(appender("A")), b(appender("B"));
    a->start();
    b->start();
    QVERIFY(a->wait(60000) && b->wait(60000));

    QCOMPARE(table.rowCount(), 2 * kPerThread + 1);
    // ColNo stays 1..4000 in order, however the appends of the two threads interleave.
    QCOMPARE(column(table, ItemTable::ColNo), numbers(1, 2 * kPerThread));
    QMap<QString, int> next;
    for (int r = 1; r < table.rowCount(); ++r) {
        const QString tag = table.cell(ItemTable::ColTitle, r);
        QVERIFY(tag == "A" || tag == "B");
        // Each thread's rows appear in the order it appended them.
        QCOMPARE(table.cell(ItemTable::ColLink, r).toInt(), next[tag]++);
    }
    // Each tag counted kPerThread rows, so no append was lost or duplicated.
    QCOMPARE(next.value("A"), kPerThread);
    QCOMPARE(next.value("B"), kPerThread);
    QCOMPARE(table.colCount(), 15);
}

void TestItemTable::workerWritesWhileRowsAreDeleted()
{
    constexpr int kRows = 3000;
    ItemTable table;
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int n = 0; n < kRows; ++n) {
            const ItemTable::AppendedRow appended = table.appendRow();
            const QString id = QString::number(n);
            table.setCellOfKey(appended.key, ItemTable::ColTitle, id);
            table.setCellOfKey(appended.key, ItemTable::ColHtml, id);
            table.setCellOfKey(appended.key, ItemTable::ColLink, id);
        }
        done = true;
    }));
    worker->start();
    int deleted = 0;
    // While the worker appends and writes by key, the main thread keeps removing the middle row:
    // with rows at 10 it removes row 5. It leaves the table alone at three rows or fewer.
    while (!done) {
        const int rows = table.rowCount();
        if (rows > 3) {
            table.removeRow(rows / 2);
            ++deleted;
        }
    }
    QVERIFY(worker->wait(60000));

    // Each append adds one row and each removal here takes one, so the data rows number kRows -
    // deleted.
    QCOMPARE(table.rowCount(), kRows - deleted + 1);
    QCOMPARE(column(table, ItemTable::ColNo), numbers(1, kRows - deleted));
    for (int r = 1; r < table.rowCount(); ++r) {
        const QString id = table.cell(ItemTable::ColLink, r);
        // The worker wrote the same id into three cells through one key. A row that mixes ids
        // would mean a keyed write landed on the wrong row after a shift.
        QVERIFY2(table.cell(ItemTable::ColTitle, r) == id &&
                     table.cell(ItemTable::ColHtml, r) == id,
                 qPrintable(QStringLiteral("row %1 mixes items").arg(r)));
    }
}

void TestItemTable::signalsFollowTheChanges()
{
    ItemTable table;
    RowMirror mirror(table);
    std::atomic<bool> done{false};
    // The worker appends 20000 rows while the main thread keeps removing the last row. RowMirror
    // checks every signal against its own count.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int n = 0; n < 20000; ++n)
            table.appendRow().row;
        done = true;
    }));
    worker->start();
    while (!done) {
        const int rows = table.rowCount();
        // rows > 2 keeps at least one data row, so only real rows are ever removed.
        if (rows > 2)
            table.removeRow(rows - 1);
    }
    QVERIFY(worker->wait(60000));
    QCOMPARE(mirror.faults(), 0);
    // With no faults and equal counts, the signals alone were enough to follow every change.
    QCOMPARE(mirror.rows(), table.rowCount());
}

QTEST_GUILESS_MAIN(TestItemTable)
#include "test_itemtable.moc"
