// SPDX-License-Identifier: MIT
// The item table and the link entry as the user handles them: deleting the marked rows and
// clearing the table after one question, the counts in the status bar, columns widened by
// dragging, the whole text of a cut-off cell, links pasted one a line, Enter, a blank field and
// the link type's sample.
#include "app/ItemTableView.h"
#include "app/MainWindow.h"
#include "harvest/ItemTable.h"
#include "tests/app/GuiSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <memory>

// Each slot gets a fresh scratch folder, dialogs and window from init, removed again in cleanup.
// The tests drive the window through its controls and check its itemTable and linkList.
class TestWindowTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deleteMarkedRows_data();
    void deleteMarkedRows();
    void clearTable_data();
    void clearTable();
    void countsInTheStatusBar();
    void dragOnACaptionEdgeResizesItsColumn();
    void cutOffCellShowsItsTextInATooltip();
    void pastedLinesBecomeEntries();
    void blankLinkFieldAsksForALink();
    void linkTypeKeepsATypedLink();

private:
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    ItemTable &table() { return m_window->itemTable(); }
    // StringGrid1 is the view over the item table.
    ItemTableView *grid() { return child<ItemTableView>("StringGrid1"); }

    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TestWindowTable::init()
{
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    QVERIFY(m_window);
}

void TestWindowTable::cleanup()
{
    destroyMainWindow(m_window);
    m_dir.reset();
}

void TestWindowTable::deleteMarkedRows_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<QStringList>("titlesLeft");
    // Four rows are added and row 2 is unmarked, so deleting the marked rows leaves only T2;
    // answering No keeps all four.
    QTest::newRow("button, yes") << false << MessageBox::Answer::Yes << QStringList{"T2"};
    QTest::newRow("button, no") << false << MessageBox::Answer::No
                                << QStringList{"T1", "T2", "T3", "T4"};
    QTest::newRow("Delete key, yes") << true << MessageBox::Answer::Yes << QStringList{"T2"};
}

void TestWindowTable::deleteMarkedRows()
{
    QFETCH(bool, byKey);
    QFETCH(MessageBox::Answer, answer);
    QFETCH(QStringList, titlesLeft);
    // Rows added this way start out marked, as countsInTheStatusBar shows.
    appendRows(table(), 4);
    table().setRowSelected(2, false);
    m_dialogs->answers = {answer};

    if (byKey) {
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Delete);
    } else {
        child<QPushButton>("DeleteSelectedButton")->click();
    }

    // One question for all of them, naming how many.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("确定要删除选中的 3 个商品吗?")});
    QStringList titles;
    for (int row = 1; row < table().rowCount(); ++row) {
        titles << table().cell(ItemTable::ColTitle, row);
        // After a delete, the number column is renumbered from 1 with no gaps.
        QCOMPARE(table().cell(ItemTable::ColNo, row), QString::number(row));
    }
    QCOMPARE(titles, titlesLeft);
}

void TestWindowTable::clearTable_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<int>("rows");
    // The header row always stays: Yes leaves 1 row, No leaves all 4.
    QTest::newRow("yes") << MessageBox::Answer::Yes << 1;
    QTest::newRow("no") << MessageBox::Answer::No << 4;
}

void TestWindowTable::clearTable()
{
    QFETCH(MessageBox::Answer, answer);
    QFETCH(int, rows);
    appendRows(table(), 3);
    m_dialogs->answers = {answer};
    child<QPushButton>("ClearTableButton")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("确定要清空表格中的 3 个商品吗?")});
    QCOMPARE(table().rowCount(), rows);
    // Row 0 is the header, and its title cell keeps its caption in both cases.
    QCOMPARE(table().cell(ItemTable::ColTitle, 0), QStringLiteral("商品名称"));

    // An empty table asks nothing.
    table().resetTable();
    child<QPushButton>("ClearTableButton")->click();
    // The count is still 1 from the first question, so the empty table added none.
    QCOMPARE(m_dialogs->messages.size(), 1);
}

void TestWindowTable::countsInTheStatusBar()
{
    auto *counts = child<QLabel>("StatusPanel0");
    QCOMPARE(counts->text(), QStringLiteral("商品 0，已选 0"));
    appendRows(table(), 4);
    QTRY_COMPARE(counts->text(), QStringLiteral("商品 4，已选 4"));
    table().setRowSelected(3, false);
    // Unmarking one row lowers only the selected count.
    QTRY_COMPARE(counts->text(), QStringLiteral("商品 4，已选 3"));
    table().removeRow(1);
    // Removing a marked row lowers both counts, from 4 and 3 to 3 and 2.
    QTRY_COMPARE(counts->text(), QStringLiteral("商品 3，已选 2"));
}

void TestWindowTable::dragOnACaptionEdgeResizesItsColumn()
{
    appendRows(table(), 2);
    ItemTableView *view = grid();
    QTRY_COMPARE(view->model()->rowCount(), 3);
    const int col = ItemTable::ColCategory;
    const int before = view->columnWidth(col);
    // The press lands on the right edge of the column inside row 0, which the view treats as a
    // caption edge.
    const int edge = view->columnViewportPosition(col) + before;
    const int y = view->rowViewportPosition(0) + view->rowHeight(0) / 2;
    QWidget *viewport = view->viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, y));
    // Sent by hand so that the move carries the left button in buttons(), which a drag needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 60, y),
                     view->mapToGlobal(QPointF(edge + 60, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 60, y));
    QCOMPARE(view->columnWidth(col), before + 60);
    // The drag selected nothing and toggled no mark.
    QCOMPARE(marks(table()), QStringLiteral("xx"));

    // A new attribute column leaves the user's width alone; the last column fills the view.
    table().setNamedAttributeOfKey(table().rowKey(1), QStringLiteral("颜色"), QStringLiteral("红"));
    QTRY_COMPARE(view->model()->columnCount(), ItemTable::FixedColumns + 1);
    QCOMPARE(view->columnWidth(col), before + 60);
    const int last = ItemTable::FixedColumns;
    QVERIFY(view->horizontalHeader()->stretchLastSection());
    m_window->resize(1600, 800);
    QTRY_VERIFY(view->viewport()->width() > 1200);
    // After widening the window, the stretched last column ends exactly at the viewport's right
    // edge.
    QTRY_COMPARE(view->columnViewportPosition(last) + view->columnWidth(last),
                 view->viewport()->width());
}

void TestWindowTable::cutOffCellShowsItsTextInATooltip()
{
    appendRows(table(), 2);
    // 300 characters cannot fit in a title cell, so the cell is cut off.
    const QString longTitle = QString(300, u'长');
    table().setCell(ItemTable::ColTitle, 1, longTitle);
    ItemTableView *view = grid();
    QTRY_COMPARE(view->model()->index(1, ItemTable::ColTitle).data().toString(), longTitle);

    // Hides any earlier tooltip, sends a ToolTip help event at the cell's centre, and returns the
    // shown text or an empty string.
    const auto tooltipAt = [view](int col, int row) {
        QToolTip::hideText();
        const QRect cell = view->visualRect(view->model()->index(row, col));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A text that fits shows no tooltip.
    QCOMPARE(tooltipAt(ItemTable::ColTitle, 2), QString());
    QCOMPARE(tooltipAt(ItemTable::ColTitle, 1), longTitle);
}

void TestWindowTable::pastedLinesBecomeEntries()
{
    auto *field = child<QPlainTextEdit>("edit1");
    // The text mixes CRLF, a blank line and leading and trailing spaces; the expected entries are
    // the three trimmed links.
    field->setPlainText(QStringLiteral("http://a/1\r\n\r\n  http://a/2\nhttp://a/3  "));
    field->setFocus();
    // Enter adds; Shift+Enter only breaks the line.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(m_window->linkList().count(), 0);
    QTest::keyClick(field, Qt::Key_Return);

    const QStringList expected{"http://a/1", "http://a/2", "http://a/3"};
    QCOMPARE(m_window->linkList().entries(), expected);
    auto *box = child<QListWidget>("ListBox1");
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->item(2)->text(), expected.at(2));
    QVERIFY(m_dialogs->messages.isEmpty());

    // The same lines again: nothing is added twice, and the user is told.
    child<QPushButton>("Button1")->click();
    QCOMPARE(m_window->linkList().entries(), expected);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("这个连接已经添加过了！")});
}

void TestWindowTable::blankLinkFieldAsksForALink()
{
    // Only whitespace and a line break, which counts as blank.
    child<QPlainTextEdit>("edit1")->setPlainText(QStringLiteral("  \n "));
    child<QPushButton>("Button1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请输入连接")});
    QCOMPARE(m_window->linkList().count(), 0);
    QCOMPARE(child<QListWidget>("ListBox1")->count(), 0);
}

void TestWindowTable::linkTypeKeepsATypedLink()
{
    auto *field = child<QPlainTextEdit>("edit1");
    auto *kind = child<QComboBox>("ComboBox1");
    const auto choose = [kind](int index) {
        kind->setCurrentIndex(index);
        // Emitted by hand because setCurrentIndex alone does not emit activated, and that signal
        // is what the window reacts to.
        emit kind->activated(index);
    };
    field->clear();
    choose(1); // shop link: the blank field takes the sample
    const QString sample = field->toPlainText();
    QVERIFY(sample.startsWith(QStringLiteral("http://XXXXXXXX.")));
    choose(0); // item link: the untouched sample is replaced by this type's (empty) one
    QCOMPARE(field->toPlainText(), QString());

    // A link the user typed is kept when the type changes, unlike the untouched sample.
    field->setPlainText(QStringLiteral("http://myshop.example"));
    choose(1);
    QCOMPARE(field->toPlainText(), QStringLiteral("http://myshop.example"));
}

QTEST_MAIN(TestWindowTable)
#include "test_windowtable.moc"
