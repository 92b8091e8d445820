// SPDX-License-Identifier: MIT
// The main window on the real widgets: busy state, hand-over from workers, selection column,
// popup menu, row deletion, batch edits, link list and data source.
#include "app/ItemTableView.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/editor/ItemEditor.h"
#include "crawl/LinkEntry.h"
#include "harvest/ItemTable.h"
#include "storage/ItemTableFile.h"
#include "tests/app/GuiSupport.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <memory>

// Records the addresses the window hands to the system's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each address the window opened, as text, in the order it arrived.
    QStringList urls;
public slots:
    // The slot name matches the "open" passed to QDesktopServices::setUrlHandler in init.
    void open(const QUrl &url) { urls.append(url.toString()); }
};

// Each test gets a fresh scratch directory, a fresh set of scripted dialogs and a shown main
// window from init. cleanup tears them down in reverse order, so no test sees another's table,
// links or state file.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void busyStateDisablesExactlyTheEightCommands();
    void workerUpdatesArriveInOrder();
    void workerQuestionsAreAnsweredOnTheUiThread();
    void countPanelShowsTheLastText();
    void windowIsFourFifthsOfTheScreen_data();
    void windowIsFourFifthsOfTheScreen();
    void toolBarSwitchesPages();
    void contactOpensTheVendorLink();
    void closingTheWindowClosesTheEditor();

    void dataSourceChangeAsksFirst_data();
    void dataSourceChangeAsksFirst();
    void selectAllAndInvert();
    void selectAllOnHeaderOnlyTable();
    void mouseTogglesSelection_data();
    void mouseTogglesSelection();
    void doubleClickTogglesTwiceAndOpensTheLink();
    void popupEntriesOnlyForItemRows_data();
    void popupEntriesOnlyForItemRows();
    void deleteAsksFirst_data();
    void deleteAsksFirst();

    void batchWatermarkOnSelectedRowsOnly_data();
    void batchWatermarkOnSelectedRowsOnly();
    void titleFileReplacesTitles_data();
    void titleFileReplacesTitles();
    void titleFileDialogCancelled();
    void unreadableTitleFileIsReportedInChinese();
    void watermarkFieldTrimmedOnLeaving();
    void linkListRemoveAndClear();
    void addLinkStripsAndRefusesDuplicates();
    void linkTypeChangePutsSampleText();
    void editorFollowsTheCurrentRow();
    void editorAsksBeforeDroppingChanges_data();
    void editorAsksBeforeDroppingChanges();
    void closingAsksAboutEditorChanges_data();
    void closingAsksAboutEditorChanges();
    void versionAboutAndUnbuiltControls();
    void qtDialogsSpeakChinese();

private:
    // Looks up a named control inside the current window through findControl.
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    ItemTable &table() { return m_window->itemTable(); }
    // The item grid is the ItemTableView named StringGrid1. Its model follows table() and may lag
    // behind it, which is why settle exists.
    ItemTableView *grid() { return child<ItemTableView>("StringGrid1"); }
    // Waits until the view shows every row of the table.
    void settle();
    // The centre of a cell's visual rect, in viewport coordinates, which is where QTest mouse
    // events must be sent.
    QPoint cellCenter(int col, int row);
    // Queues the path as the file the dialog returns, then clicks Button16. An empty path plays a
    // cancelled file dialog.
    void replaceTitlesFrom(const QString &path);
    // The item editor's window, created hidden with the main window.
    ItemEditor *editorWindow();
    // Opens the editor on a data row through the popup menu and waits until its surface holds
    // the row; null when it did not open.
    ItemEditor *openEditorOnRow(int row);

    // Created in init in this order because the window needs both the dialogs and a database file
    // inside the directory.
    std::unique_ptr<ScratchWorkingDir> m_dir;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    // Receives every http and https address while a test runs, so no browser starts and the opened
    // links can be compared.
    UrlRecorder m_urls;
};

void TestMainWindow::init()
{
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("cache.db")), m_dialogs);
    QVERIFY(m_window);
    // Both schemes go to m_urls; the demo and vendor links may use either one.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    // Emptied so that each test starts with no recorded links.
    m_urls.urls.clear();
}

void TestMainWindow::cleanup()
{
    // The handlers point at m_urls, so they are removed before the next test installs them again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The window is destroyed before the dialogs and the scratch directory it uses are released.
    destroyMainWindow(m_window);
    m_dialogs.reset();
    m_dir.reset();
}

void TestMainWindow::settle()
{
    // The model follows the table with a delay, so both counts are polled until they match.
    QTRY_COMPARE(grid()->model()->rowCount(), table().rowCount());
    QTRY_COMPARE(grid()->model()->columnCount(), table().colCount());
}

QPoint TestMainWindow::cellCenter(int col, int row)
{
    return grid()->visualRect(grid()->model()->index(row, col)).center();
}

void TestMainWindow::busyStateDisablesExactlyTheEightCommands()
{
    // The first list must follow setButtonsEnabled; the second must stay enabled in both states.
    const QStringList busyControls = {"RadioGroup1", "Button1", "Button2",  "Button3",
                                      "Button6",     "Button9", "Button10", "Button12"};
    const QStringList stayUsable = {"Button4",     "Button5",     "Button11",    "Button13",
                                    "Button16",    "ComboBox1",   "edit1",       "ListBox1",
                                    "StringGrid1", "ToolButton1", "ToolButton3", "Edit4"};
    auto enabled = [this](const QString &name) {
        return findControl<QWidget>(*m_window, name)->isEnabled();
    };
    // Runs false first and then true, so the check covers both disabling and re-enabling.
    for (bool idle : {false, true}) {
        // From a worker, as the harvest and the crawls do it.
        QThread *worker = QThread::create([this, idle] { m_window->setButtonsEnabled(idle); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        // Polled because the change reaches the widgets on the UI thread only after the worker has
        // returned.
        for (const QString &name : busyControls)
            QTRY_COMPARE(enabled(name), idle);
        for (const QString &name : stayUsable)
            QVERIFY2(enabled(name), qPrintable(name));
    }
}

// Every call is made from a worker. The test checks that the log is cleared before the 300 lines,
// that the lines keep their order, and that the last caption and the last enabled state are the
// ones that stick.
void TestMainWindow::workerUpdatesArriveInOrder()
{
    QThread *worker = QThread::create([this] {
        m_window->clearRunLog();
        for (int i = 0; i < 300; ++i)
            m_window->addRunLogLine(QStringLiteral("line %1").arg(i));
        m_window->setButtonCaption(CommandButton::Export, QStringLiteral("导出中.."));
        m_window->setButtonCaption(CommandButton::Export, QStringLiteral("导出CSV"));
        m_window->setButtonsEnabled(false);
        m_window->setButtonsEnabled(true);
    });
    // Text set before the worker starts; the worker's clearRunLog must remove it before its own
    // lines appear.
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("from an earlier export"));
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Exactly 300 blocks means the earlier text is gone and no line was lost or merged.
    QTRY_COMPARE(child<QPlainTextEdit>("Memo1")->blockCount(), 300);
    const QStringList lines = child<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n');
    for (int i = 0; i < 300; ++i)
        QCOMPARE(lines.at(i), QStringLiteral("line %1").arg(i));
    QCOMPARE(child<QPushButton>("Button9")->text(), QStringLiteral("导出CSV"));
    QVERIFY(child<QPushButton>("Button6")->isEnabled());
}

void TestMainWindow::workerQuestionsAreAnsweredOnTheUiThread()
{
    child<QLineEdit>("Edit4")->setText(QStringLiteral("水印W"));
    child<QCheckBox>("cbDLJG")->setChecked(true);
    QStringList answers;
    QThread *worker = QThread::create([this, &answers] {
        // The second link differs from the first only in letter case and is refused, so the
        // duplicate check ignores case.
        answers << (m_window->appendLinkIfNew(QStringLiteral("http://a/1")) ? "added" : "refused");
        answers << (m_window->appendLinkIfNew(QStringLiteral("HTTP://A/1")) ? "added" : "refused");
        answers << (m_window->appendLinkIfNew(QStringLiteral("http://a/2")) ? "added" : "refused");
        answers << QString::number(m_window->linkCount());
        answers << m_window->watermarkText();
        answers << (m_window->titleWithPrice() ? "price" : "plain");
        answers << (m_window->skipMainPictures() ? "skip" : "keep");
    });
    worker->start();
    // The worker waits for the UI thread's answers; the event loop must keep turning.
    QTRY_VERIFY(worker->isFinished());
    delete worker;
    // Two links added gives a count of 2. The watermark comes back as typed, cbDLJG being checked
    // gives "price", and skipMainPictures answers false.
    QCOMPARE(answers, QStringList({"added", "refused", "added", "2", "水印W", "price", "keep"}));
    auto *box = child<QListWidget>("ListBox1");
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->item(1)->text(), QStringLiteral("http://a/2"));
}

void TestMainWindow::countPanelShowsTheLastText()
{
    auto *panel = child<QLabel>("StatusPanel4");
    // Both panels start empty in a new window.
    QVERIFY(panel->text().isEmpty());
    QVERIFY(child<QLabel>("StatusPanel1")->text().isEmpty());
    QThread *worker = QThread::create([this] {
        m_window->setCountPanel(QStringLiteral("发现了[3]个宝贝！"));
        m_window->setCountPanel(QStringLiteral("导出记录[2]条"));
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Two texts sent back to back: only the second one stays shown.
    QTRY_COMPARE(panel->text(), QStringLiteral("导出记录[2]条"));
    QVERIFY(!child<QWidget>("ProgressBar1")->isVisible());
}

// Each row maps a screen size to the expected window size. For 1366: 1366 × 4 / 5 = 1092.8,
// expected 1093, so fourFifths rounds to the nearest value rather than cutting off the fraction.
void TestMainWindow::windowIsFourFifthsOfTheScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("window");
    QTest::newRow("1920") << 1920 << 1536;
    QTest::newRow("1080") << 1080 << 864;
    QTest::newRow("1366") << 1366 << 1093;
}

void TestMainWindow::windowIsFourFifthsOfTheScreen()
{
    QFETCH(int, screen);
    QFETCH(int, window);
    QCOMPARE(MainWindow::fourFifths(screen), window);
}

void TestMainWindow::toolBarSwitchesPages()
{
    auto *pages = child<QStackedWidget>("PageControl1");
    const QList<QPair<const char *, const char *>> switches = {{"ToolButton1", "TabSheet1"},
                                                               {"ToolButton2", "TabSheet2"},
                                                               {"ToolButton3", "TabSheet3"},
                                                               {"ToolButton4", "TabSheet4"}};
    // Each of the four tool buttons shows its own page of PageControl1.
    for (const auto &[button, page] : switches) {
        child<QToolButton>(button)->click();
        QCOMPARE(pages->currentWidget()->objectName(), QString::fromLatin1(page));
    }
    // The upload button has no action.
    child<QToolButton>("ToolButton8")->click();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet4"));
}

void TestMainWindow::contactOpensTheVendorLink()
{
    child<QToolButton>("ToolButton6")->click();
    // The click goes through QDesktopServices to m_urls, and exactly the configured contact link
    // arrives.
    QCOMPARE(m_urls.urls, QStringList({appConfig().contactLink}));
}

void TestMainWindow::closingTheWindowClosesTheEditor()
{
    appendRows(table(), 1);
    settle();
    ItemEditor *editor = openEditorOnRow(1);
    QVERIFY(editor);
    m_window->close();
    // Closing the main window also hides an open item editor.
    QVERIFY(!editor->isVisible());
}

void TestMainWindow::dataSourceChangeAsksFirst_data()
{
    QTest::addColumn<int>("links");
    QTest::addColumn<int>("rows");
    // Empty when no question is expected.
    QTest::addColumn<QList<MessageBox::Answer>>("answers");
    QTest::addColumn<bool>("changed");
    const QList<MessageBox::Answer> yes{MessageBox::Answer::Yes};
    const QList<MessageBox::Answer> no{MessageBox::Answer::No};
    // Any links or rows make the switch ask first. Yes clears both and changes the source; No
    // keeps everything and the old button.
    QTest::newRow("links and rows, yes") << 1 << 40 << yes << true;
    QTest::newRow("links and rows, no") << 1 << 40 << no << false;
    QTest::newRow("rows only, no") << 0 << 2 << no << false;
    QTest::newRow("links only, yes") << 2 << 0 << yes << true;
    QTest::newRow("nothing to lose: no question") << 0 << 0 << QList<MessageBox::Answer>() << true;
}

void TestMainWindow::dataSourceChangeAsksFirst()
{
    QFETCH(int, links);
    QFETCH(int, rows);
    QFETCH(QList<MessageBox::Answer>, answers);
    QFETCH(bool, changed);
    // appendLinkIfNew fills both the link list and ListBox1, as the counts checked below show.
    for (int i = 0; i < links; ++i)
        m_window->appendLinkIfNew(QStringLiteral("http://a/%1").arg(i));
    appendRows(table(), rows);
    settle();
    m_dialogs->answers = answers;
    // The window starts on RadioGroup1Item0, which stays checked when the switch is refused.
    child<QRadioButton>("RadioGroup1Item1")->click();
    QCOMPARE(m_dialogs->texts(),
             answers.isEmpty()
                 ? QStringList()
                 : QStringList{"切换数据来源将清空商品列表和已下载的商品，是否继续？"});
    // No question beyond the scripted ones was raised.
    QCOMPARE(m_dialogs->unscripted, 0);
    QCOMPARE(child<QRadioButton>("RadioGroup1Item1")->isChecked(), changed);
    QCOMPARE(child<QRadioButton>("RadioGroup1Item0")->isChecked(), !changed);
    // A switch leaves only the header row. A refusal keeps the header plus the appended rows.
    QCOMPARE(table().rowCount(), changed ? 1 : rows + 1);
    QCOMPARE(m_window->linkList().count(), changed ? 0 : links);
    QCOMPARE(child<QListWidget>("ListBox1")->count(), changed ? 0 : links);
    if (changed)
        QCOMPARE(table().cell(ItemTable::ColTitle, 0), QStringLiteral("商品名称"));
    // Kept after a No: a second click asks again rather than taking the refusal as done.
    if (!changed) {
        m_dialogs->answers = {MessageBox::Answer::Yes};
        child<QRadioButton>("RadioGroup1Item2")->click();
        // Two messages in total: the refused one and the new one.
        QCOMPARE(m_dialogs->messages.size(), 2);
        QCOMPARE(table().rowCount(), 1);
    }
    settle();
}

void TestMainWindow::selectAllAndInvert()
{
    // appendRows marks every row, so after clearing row 2 the marks read "x-x", and inverting them
    // gives "-x-".
    appendRows(table(), 3);
    table().setCell(ItemTable::ColSelect, 2, QString());
    child<QPushButton>("Button2")->click();
    QCOMPARE(marks(table()), QStringLiteral("-x-"));
    // Any text counts as a mark when inverting.
    table().setCell(ItemTable::ColSelect, 1, QStringLiteral("1"));
    // Row 1 now holds "1", so the marks read "xx-" before inverting and "--x" after.
    child<QPushButton>("Button2")->click();
    QCOMPARE(marks(table()), QStringLiteral("--x"));
    child<QPushButton>("Button3")->click();
    QCOMPARE(marks(table()), QStringLiteral("xxx"));
    // Selecting and inverting change marks only and never add or drop rows.
    QCOMPARE(table().rowCount(), 4);
}

void TestMainWindow::selectAllOnHeaderOnlyTable()
{
    // With only the header row there is nothing to mark, and the header's 选择 caption is left as it
    // was.
    child<QPushButton>("Button3")->click();
    child<QPushButton>("Button2")->click();
    QCOMPARE(table().rowCount(), 1);
    QCOMPARE(table().cell(ItemTable::ColSelect, 0), QStringLiteral("选择"));
}

void TestMainWindow::mouseTogglesSelection_data()
{
    // Cells are written as QPoint(column, row). Column 1 holds the selection boxes, and marks
    // lists rows 1 to 5, with x for marked and - for not marked.
    QTest::addColumn<QPoint>("current"); // (column, row) before the press
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press"); // a cell, or row -1 for below the last row
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("dragged"); // the pointer moves to the release cell with the button down
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QPoint>("after");

    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // A plain click on a box toggles that row and makes the box's cell current.
    QTest::newRow("click row 3's box from column 4")
        << QPoint(4, 1) << left << QPoint(1, 3) << QPoint(1, 3) << false << "xx-xx" << QPoint(1, 3);
    // A press and release on different rows toggles nothing; the current cell stays where the
    // press happened.
    QTest::newRow("press row 3's box, release on row 4's")
        << QPoint(4, 1) << left << QPoint(1, 3) << QPoint(1, 4) << false << "xxxxx" << QPoint(1, 3);
    QTest::newRow("press row 3's box, drag to row 4's and release")
        << QPoint(4, 1) << left << QPoint(1, 3) << QPoint(1, 4) << true << "xxxxx" << QPoint(1, 3);
    // A right click toggles a box only when the current column is already 1.
    QTest::newRow("right click another row's box, current column 1")
        << QPoint(1, 1) << right << QPoint(1, 3) << QPoint(1, 3) << false << "xx-xx"
        << QPoint(1, 3);
    // From column 4, the right click moves the current row to 3 but keeps column 4 and toggles
    // nothing.
    QTest::newRow("right click another row's box, current column 4")
        << QPoint(4, 1) << right << QPoint(1, 3) << QPoint(1, 3) << false << "xxxxx"
        << QPoint(4, 3);
    QTest::newRow("click on the header row's box")
        << QPoint(4, 1) << left << QPoint(1, 0) << QPoint(1, 0) << false << "xxxxx" << QPoint(1, 0);
    QTest::newRow("click a title")
        << QPoint(1, 1) << left << QPoint(2, 2) << QPoint(2, 2) << false << "xxxxx" << QPoint(2, 2);
    // A press below the last row leaves both the marks and the current cell unchanged.
    QTest::newRow("press below the last row") << QPoint(2, 2) << left << QPoint(1, -1)
                                              << QPoint(1, -1) << false << "xxxxx" << QPoint(2, 2);
    QTest::newRow("right press below the last row")
        << QPoint(1, 2) << right << QPoint(1, -1) << QPoint(1, -1) << false << "xxxxx"
        << QPoint(1, 2);
}

void TestMainWindow::mouseTogglesSelection()
{
    QFETCH(QPoint, current);
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, dragged);
    QFETCH(QString, marks);
    QFETCH(QPoint, after);

    appendRows(table(), 5);
    settle();
    // setCurrentCell takes the column first, matching the QPoint's x.
    grid()->setCurrentCell(current.x(), current.y());
    auto at = [this](QPoint cell) {
        if (cell.y() >= 0)
            return cellCenter(cell.x(), cell.y());
        // Row 5 is the last of the five appended rows; the point is 20 pixels below its bottom
        // edge, in empty grid space.
        const QRect last = grid()->visualRect(grid()->model()->index(5, cell.x()));
        return QPoint(last.center().x(), last.bottom() + 20);
    };
    QWidget *viewport = grid()->viewport();
    QTest::mousePress(viewport, Qt::MouseButton(button), {}, at(press));
    if (dragged)
        QTest::mouseMove(viewport, at(release));
    QTest::mouseRelease(viewport, Qt::MouseButton(button), {}, at(release));
    // The :: prefix calls the free marks function, because the local QString of the same name
    // hides it.
    QCOMPARE(::marks(table()), marks);
    QCOMPARE(QPoint(grid()->currentColumn(), grid()->currentRow()), after);
    if (dragged) {
        // The drag still selects the range it passed over.
        const QItemSelectionModel *selection = grid()->selectionModel();
        QVERIFY(selection->isSelected(grid()->model()->index(press.y(), press.x())));
        QVERIFY(selection->isSelected(grid()->model()->index(release.y(), release.x())));
    }
    auto *popup = child<QMenu>("PopupMenuGrid");
    QCOMPARE(popup->isVisible(), button == Qt::RightButton);
    // Closed here so an open menu does not carry over into the next row.
    popup->close();
}

void TestMainWindow::doubleClickTogglesTwiceAndOpensTheLink()
{
    appendRows(table(), 3);
    settle();
    // Each click of the double click toggles the box, so the mark ends as it began. The double
    // click also opens the row's link.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(1, 2));
    QCOMPARE(marks(table()), QStringLiteral("xxx"));
    QCOMPARE(m_urls.urls, QStringList({"http://x/2"}));
    // A row whose column 0 is empty is not an item.
    table().setCell(ItemTable::ColNo, 3, QString());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCenter(4, 3));
    // Still one link: the row without a sequence number opens nothing.
    QCOMPARE(m_urls.urls.size(), 1);
}

void TestMainWindow::popupEntriesOnlyForItemRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("entries");
    QTest::newRow("header row") << 0 << false;
    QTest::newRow("item row") << 2 << true;
    QTest::newRow("row without sequence number") << 3 << false;
}

void TestMainWindow::popupEntriesOnlyForItemRows()
{
    QFETCH(int, row);
    QFETCH(bool, entries);
    appendRows(table(), 3);
    table().setCell(ItemTable::ColNo, 3, QString());
    settle();
    // The right click on column 4 of the chosen row opens the popup. Its two entries are shown
    // only on item rows.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCenter(4, row));
    auto *popup = child<QMenu>("PopupMenuGrid");
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(child<QAction>("N1")->isVisible(), entries);
    QCOMPARE(child<QAction>("N2")->isVisible(), entries);
    popup->close();
}

void TestMainWindow::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("yes") << int(MessageBox::Answer::Yes) << QStringList({"T1", "T3"});
    QTest::newRow("no") << int(MessageBox::Answer::No) << QStringList({"T1", "T2", "T3"});
}

void TestMainWindow::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, titles);
    appendRows(table(), 3);
    settle();
    // The right click makes row 2 current, and the N2 entry acts on that row.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCenter(2, 2));
    m_dialogs->answers = {MessageBox::Answer(answer)};
    child<QAction>("N2")->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({"确定要删除 'T2' 吗?"}));
    QCOMPARE(m_dialogs->messages.first().caption, QStringLiteral("删除提示"));
    QCOMPARE(m_dialogs->messages.first().style, MessageBox::Style::YesNoQuestion);
    // The single scripted answer was used by the delete question.
    QVERIFY(m_dialogs->answers.isEmpty());
    QStringList left;
    for (int row = 1; row < table().rowCount(); ++row)
        left << table().cell(ItemTable::ColTitle, row);
    QCOMPARE(left, titles);
    // After a delete, the view must catch up before the menu is closed.
    settle();
    child<QMenu>("PopupMenuGrid")->close();
}

void TestMainWindow::batchWatermarkOnSelectedRowsOnly_data()
{
    QTest::addColumn<QString>("watermark");
    QTest::addColumn<QList<MessageBox::Answer>>("answers"); // empty: no question expected
    QTest::addColumn<QStringList>("result");
    // A non-empty text is applied without a question to the marked rows only, rows 2 and 4. An
    // empty text asks first, and No leaves every watermark as it was.
    QTest::newRow("a text: no question")
        << "W" << QList<MessageBox::Answer>() << QStringList({"old1", "W", "old3", "W", "old5"});
    QTest::newRow("empty, yes") << "" << QList<MessageBox::Answer>{MessageBox::Answer::Yes}
                                << QStringList({"old1", "", "old3", "", "old5"});
    QTest::newRow("empty, no") << "" << QList<MessageBox::Answer>{MessageBox::Answer::No}
                               << QStringList({"old1", "old2", "old3", "old4", "old5"});
}

void TestMainWindow::batchWatermarkOnSelectedRowsOnly()
{
    QFETCH(QString, watermark);
    QFETCH(QList<MessageBox::Answer>, answers);
    QFETCH(QStringList, result);
    appendRows(table(), 5);
    for (int row = 1; row <= 5; ++row) {
        table().setCell(ItemTable::ColWatermark, row, QStringLiteral("old%1").arg(row));
        // The space counts as a mark, so only the even rows are selected.
        table().setCell(ItemTable::ColSelect, row, row % 2 == 0 ? QStringLiteral(" ") : QString());
    }
    child<QLineEdit>("Edit4")->setText(watermark);
    m_dialogs->answers = answers;
    child<QPushButton>("Button12")->click();
    QCOMPARE(m_dialogs->unscripted, 0);
    QCOMPARE(m_dialogs->messages.size(), answers.size());
    if (!answers.isEmpty())
        QVERIFY(m_dialogs->messages.first().text.contains(QStringLiteral("清空所选的 2 个商品")));
    QStringList watermarks;
    for (int row = 1; row <= 5; ++row)
        watermarks << table().cell(ItemTable::ColWatermark, row);
    QCOMPARE(watermarks, result);
    QCOMPARE(table().rowCount(), 6);
}

void TestMainWindow::replaceTitlesFrom(const QString &path)
{
    m_dialogs->chosenPaths = {path};
    child<QPushButton>("Button16")->click();
    // The path was used up, so the file dialog was asked exactly once.
    QVERIFY(m_dialogs->chosenPaths.isEmpty());
}

void TestMainWindow::titleFileReplacesTitles_data()
{
    // Each row gives the file's bytes and the five titles expected afterwards. A file with at most
    // as many lines as there are rows replaces the first titles in order, whatever the text
    // encoding.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("titles");
    const QStringList unchanged = {"T1", "T2", "T3", "T4", "T5"};
    QTest::newRow("3 lines, GBK") << QByteArray("\xd0\xc2\xb1\xea\xcc\xe2\r\nb\nc\n")
                                  << QStringList({"新标题", "b", "c", "T4", "T5"});
    // Blank lines and spaces are kept as they are. A bare CR also ends a line, which is why " c"
    // and "d" become two separate titles.
    QTest::newRow("5 lines, UTF-8 BOM, blank kept")
        << QByteArray("\xef\xbb\xbf\xe6\x96\xb0 \r\n\r\n c\rd\ne")
        << QStringList({"新 ", "", " c", "d", "e"});
    // The length is given explicitly because the bytes contain NULs: 2 BOM bytes, plus 5 letters
    // and 4 newlines at 2 bytes each, makes 20.
    QTest::newRow("5 lines, UTF-16LE BOM") << QByteArray("\xff\xfe"
                                                         "a\0\n\0b\0\n\0c\0\n\0d\0\n\0e\0",
                                                         20)
                                           << QStringList({"a", "b", "c", "d", "e"});
    QTest::newRow("2 lines, UTF-8 without BOM")
        << QByteArray("\xe6\x96\xb0\xe6\xa0\x87\xe9\xa2\x98\nb")
        << QStringList({"新标题", "b", "T3", "T4", "T5"});
    // More lines than item rows, and an empty file, both leave every title unchanged.
    QTest::newRow("6 lines") << QByteArray("1\n2\n3\n4\n5\n6\n") << unchanged;
    QTest::newRow("empty file") << QByteArray() << unchanged;
}

void TestMainWindow::titleFileReplacesTitles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, titles);
    appendRows(table(), 5);
    const QString path = m_dir->filePath(QStringLiteral("titles.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    replaceTitlesFrom(path);
    // None of these cases shows a message, not even when the titles are left unchanged.
    QVERIFY(m_dialogs->messages.isEmpty());
    QStringList now;
    for (int row = 1; row < table().rowCount(); ++row)
        now << table().cell(ItemTable::ColTitle, row);
    QCOMPARE(now, titles);
}

void TestMainWindow::titleFileDialogCancelled()
{
    appendRows(table(), 2);
    // An empty path plays a cancelled dialog: no title changes and no message.
    replaceTitlesFrom(QString());
    QCOMPARE(table().cell(ItemTable::ColTitle, 1), QStringLiteral("T1"));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestMainWindow::unreadableTitleFileIsReportedInChinese()
{
    appendRows(table(), 2);
    const QString path = m_dir->filePath(QStringLiteral("missing.txt"));
    replaceTitlesFrom(path);
    QCOMPARE(table().cell(ItemTable::ColTitle, 1), QStringLiteral("T1"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    const QString text = m_dialogs->messages.first().text;
    // The sentence first, the system's reason after it in brackets.
    const QRegularExpression shape(QStringLiteral("^无法读取标题文件“(.+)”（.+）$"));
    const QRegularExpressionMatch match = shape.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // The file name is shown with the platform's native separators.
    QCOMPARE(match.captured(1), QDir::toNativeSeparators(path));
    QCOMPARE(m_dialogs->messages.first().caption, QStringLiteral("提示"));
}

void TestMainWindow::watermarkFieldTrimmedOnLeaving()
{
    // Shows TabSheet3, where Edit4 can take focus.
    child<QToolButton>("ToolButton3")->click();
    auto *edit = child<QLineEdit>("Edit4");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("  \t水印 W \n"));
    child<QCheckBox>("cbDL")->setFocus();
    // Moving focus away strips leading and trailing spaces, tabs and newlines, but keeps the space
    // inside the text.
    QTRY_COMPARE(edit->text(), QStringLiteral("水印 W"));
}

void TestMainWindow::linkListRemoveAndClear()
{
    for (const char *link : {"a", "b", "c"})
        m_window->appendLinkIfNew(QString::fromLatin1(link));
    auto *box = child<QListWidget>("ListBox1");
    // With no list row selected, the remove button does nothing.
    child<QPushButton>("Button4")->click(); // nothing selected: nothing removed
    QCOMPARE(m_window->linkList().count(), 3);
    box->setCurrentRow(1);
    child<QPushButton>("Button4")->click();
    QCOMPARE(m_window->linkList().entries(), QStringList({"a", "c"}));
    QCOMPARE(box->count(), 2);
    // Button5 empties both the link list and ListBox1.
    child<QPushButton>("Button5")->click();
    QCOMPARE(m_window->linkList().count(), 0);
    QCOMPARE(box->count(), 0);
}

void TestMainWindow::addLinkStripsAndRefusesDuplicates()
{
    auto *memo = child<QPlainTextEdit>("edit1");
    memo->setPlainText(QStringLiteral("  http://Item/1\r\n"));
    child<QPushButton>("Button1")->click();
    // The spaces and the CRLF are trimmed, and the trimmed link is written back into the field.
    QCOMPARE(memo->toPlainText(), QStringLiteral("http://Item/1"));
    QCOMPARE(child<QListWidget>("ListBox1")->count(), 1);
    // This link differs only in letter case, so it is refused with a hint, and the list keeps the
    // first spelling.
    memo->setPlainText(QStringLiteral("http://item/1"));
    child<QPushButton>("Button1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList({"这个连接已经添加过了！"}));
    QCOMPARE(m_dialogs->messages.first().caption, QStringLiteral("提示"));
    QCOMPARE(m_window->linkList().entries(), QStringList({"http://Item/1"}));
    QCOMPARE(child<QListWidget>("ListBox1")->count(), 1);
}

void TestMainWindow::linkTypeChangePutsSampleText()
{
    auto *memo = child<QPlainTextEdit>("edit1");
    auto *type = child<QComboBox>("ComboBox1");
    // What the user typed stays; a blank field takes the sample.
    memo->setPlainText(QStringLiteral("typed"));
    type->setCurrentIndex(1);
    // activated is emitted by hand because QComboBox raises it only on user interaction, not on
    // setCurrentIndex.
    emit type->activated(1);
    QCOMPARE(memo->toPlainText(), QStringLiteral("typed"));
    memo->clear();
    emit type->activated(1);
    // The blank field receives the shop sample for the TaoBao source.
    QCOMPARE(memo->toPlainText(), LinkEntry::sampleText(LinkKind::Shop, DataSource::TaoBao));
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("http://XXXXXXXX.")));
    type->setCurrentIndex(2);
    emit type->activated(2);
    // Switching to index 2 leaves the field empty even though it held the shop sample.
    QVERIFY(memo->toPlainText().isEmpty());
}

void TestMainWindow::editorFollowsTheCurrentRow()
{
    // The editor is created hidden with the window, so it exists before any row is opened.
    ItemEditor *editor = editorWindow();
    QVERIFY(editor);
    appendRows(table(), 3);
    settle();
    grid()->setCurrentCell(2, 2);
    // While the editor is hidden, changing the current cell loads no row, and loadedRow stays -1.
    QVERIFY(!editor->isVisible()); // following needs an open editor
    QCOMPARE(editor->loadedRow(), -1);
    QCOMPARE(openEditorOnRow(2), editor);
    grid()->setCurrentCell(2, 3);
    // Once the editor is open, a new current row is loaded at once.
    QCOMPARE(editor->loadedRow(), 3);
    // A drag over other rows leaves the editor on the row where it began.
    QWidget *viewport = grid()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, cellCenter(2, 3));
    QTest::mouseMove(viewport, cellCenter(2, 2));
    QTest::mouseMove(viewport, cellCenter(2, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cellCenter(2, 1));
    // The drag does not move the current row, so the editor stays on row 3.
    QCOMPARE(grid()->currentRow(), 3);
    QCOMPARE(editor->loadedRow(), 3);
    child<QPushButton>("Button6")->click(); // an empty run: the editor closes all the same
    QVERIFY(!editor->isVisible());
}

ItemEditor *TestMainWindow::editorWindow()
{
    // Returns the first top-level ItemEditor, or null when there is none.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<ItemEditor *>(top))
            return found;
    return nullptr;
}

ItemEditor *TestMainWindow::openEditorOnRow(int row)
{
    ItemEditor *editor = editorWindow();
    if (!editor)
        return nullptr;
    // The row is made current first, so the popup entries act on it.
    grid()->setCurrentCell(2, row);
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCenter(2, row));
    child<QAction>("N1")->trigger();
    child<QMenu>("PopupMenuGrid")->close();
    // Waits up to QTest's default timeout for the editor to show the row.
    if (!QTest::qWaitFor([&] { return editor->isVisible() && editor->loadedRow() == row; }))
        return nullptr;
    // The surface answers in order: once it has answered this read, it holds the row's
    // description and the editor knows it as saved. A surface just started may take a while.
    auto answered = std::make_shared<bool>(false);
    // The result is ignored; the callback only marks that the surface has answered.
    editor->readDescriptionHtml([answered](const std::optional<QString> &) { *answered = true; });
    return QTest::qWaitFor([&] { return *answered; }, 30000) ? editor : nullptr;
}

void TestMainWindow::editorAsksBeforeDroppingChanges_data()
{
    // "field" types into Edit1, and "description" replaces the description HTML.
    QTest::addColumn<QString>("change");            // "", "field" or "description"
    QTest::addColumn<MessageBox::Answer>("answer"); // when a question is expected
    QTest::addColumn<int>("editorRow");             // the row the editor holds afterwards
    QTest::addColumn<QString>("title1");            // row 1's title afterwards
    // Ok is never used, because the unchanged row raises no question.
    QTest::newRow("unchanged: no question") << "" << MessageBox::Answer::Ok << 2 << "T1";
    QTest::newRow("yes saves, then follows") << "field" << MessageBox::Answer::Yes << 2 << "New";
    QTest::newRow("no drops, then follows") << "field" << MessageBox::Answer::No << 2 << "T1";
    // Cancel keeps the editor on row 1 and brings the grid's current row back to it.
    QTest::newRow("cancel stays") << "field" << MessageBox::Answer::Cancel << 1 << "T1";
    QTest::newRow("description changed, cancel")
        << "description" << MessageBox::Answer::Cancel << 1 << "T1";
}

void TestMainWindow::editorAsksBeforeDroppingChanges()
{
    QFETCH(QString, change);
    QFETCH(MessageBox::Answer, answer);
    QFETCH(int, editorRow);
    QFETCH(QString, title1);
    appendRows(table(), 2);
    settle();
    ItemEditor *editor = openEditorOnRow(1);
    QVERIFY(editor);
    const bool changed = !change.isEmpty();
    if (change == QLatin1String("field")) {
        auto *title = findControl<QLineEdit>(*editor, "Edit1");
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("New"));
    } else if (changed) {
        editor->setDescriptionHtml(QStringLiteral("<p>edited</p>"));
    }
    if (changed)
        m_dialogs->answers = {answer};
    // Moving to row 2 is what makes the editor ask about its changes.
    grid()->setCurrentCell(2, 2);
    QCOMPARE(m_dialogs->unscripted, 0);
    QCOMPARE(m_dialogs->texts(),
             changed ? QStringList{"是否保存对当前商品的修改？"} : QStringList());
    QCOMPARE(editor->loadedRow(), editorRow);
    QCOMPARE(grid()->currentRow(), editorRow);
    // Polled because the saved title reaches the table with a delay.
    QTRY_COMPARE(table().cell(ItemTable::ColTitle, 1), title1);
    // An editor save reaches the state file at once.
    if (answer == MessageBox::Answer::Yes) {
        ItemTable saved;
        // The state file sits in the scratch directory under kItemTableFileName and is read into a
        // fresh table.
        QVERIFY(loadItemTableFile(saved, m_dir->filePath(kItemTableFileName)).ok());
        QCOMPARE(saved.cell(ItemTable::ColTitle, 1), title1);
    }
    // Whatever was answered, the row the editor now holds has nothing unsaved.
    if (answer != MessageBox::Answer::Cancel)
        QVERIFY(!editor->hasUnsavedChanges());
    editor->hide();
}

void TestMainWindow::closingAsksAboutEditorChanges_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("title1");
    QTest::newRow("yes saves and closes") << MessageBox::Answer::Yes << true << "New";
    QTest::newRow("no closes without saving") << MessageBox::Answer::No << true << "T1";
    QTest::newRow("cancel keeps the window") << MessageBox::Answer::Cancel << false << "T1";
}

void TestMainWindow::closingAsksAboutEditorChanges()
{
    QFETCH(MessageBox::Answer, answer);
    QFETCH(bool, closed);
    QFETCH(QString, title1);
    appendRows(table(), 1);
    settle();
    ItemEditor *editor = openEditorOnRow(1);
    QVERIFY(editor);
    auto *title = findControl<QLineEdit>(*editor, "Edit1");
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("New"));
    m_dialogs->answers = {answer};
    // The question is asked from the close itself. Cancel keeps both the window and the editor
    // shown.
    m_window->close();
    QCOMPARE(m_dialogs->texts(), QStringList{"是否保存对当前商品的修改？"});
    QCOMPARE(m_window->isVisible(), !closed);
    QCOMPARE(editor->isVisible(), !closed);
    // Saved before the window goes: the table holds the edit when the state is written.
    QCOMPARE(table().cell(ItemTable::ColTitle, 1), title1);
    editor->hide();
}

void TestMainWindow::versionAboutAndUnbuiltControls()
{
    const QString version = child<QLabel>("StatusPanel3")->text();
    // The label must hold the program version and a date in YYYY-MM-DD form.
    QVERIFY2(version.contains(platform::programVersion()), qPrintable(version));
    QVERIFY2(version.contains(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"))),
             qPrintable(version));
    child<QAction>("MenuAbout")->trigger();
    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message about = m_dialogs->messages.first();
    QCOMPARE(about.caption, QStringLiteral("关于"));
    // The About text must name the version and mention MIT, LGPL and Adwaita.
    for (const QString &part : {platform::programVersion(), QStringLiteral("MIT"),
                                QStringLiteral("LGPL"), QStringLiteral("Adwaita")})
        QVERIFY2(about.text.contains(part), qPrintable(part));
    // The settings menu is hidden. The upload button is disabled, and its tooltip contains 尚未.
    QVERIFY(!child<QMenu>("MenuSettings")->menuAction()->isVisible());
    auto *upload = child<QToolButton>("ToolButton8");
    QVERIFY(!upload->isEnabled());
    QVERIFY(upload->toolTip().contains(QStringLiteral("尚未")));
}

void TestMainWindow::qtDialogsSpeakChinese()
{
    // Loads the Qt translations into the running application; the check fails if they cannot be
    // loaded.
    QVERIFY(loadQtTranslations(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    // Each standard button's text must contain at least one Han character.
    for (QAbstractButton *button : box.buttons())
        QVERIFY2(button->text().contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                 qPrintable(button->text()));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
