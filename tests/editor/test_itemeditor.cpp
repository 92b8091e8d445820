// SPDX-License-Identifier: MIT
// The item editor on the real window: fields, the web editing surface and the item table.
#include "app/editor/EditorPage.h"
#include "app/editor/ItemEditor.h"
#include "harvest/ItemTable.h"
#include "tools/market/MarketServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>

namespace {

// Upper bound, in milliseconds, for the longer waits on a script answer, the document or a signal;
// each wait returns as soon as its condition holds, so a passing run rarely spends it.
constexpr int kWaitMs = 15000;

// One item's cells as text, in the order addItem writes them; edited is the stored edited
// description, empty when there is none.
struct Item
{
    QString title, category, price, delivery, description, edited;
};

// Appends a row and fills the six item columns, returning the new row index that the tests hand to
// editRow; any other columns keep what appendRow gave them.
int addItem(ItemTable &table, const Item &item)
{
    const int row = table.appendRow().row;
    table.setCell(ItemTable::ColTitle, row, item.title);
    table.setCell(ItemTable::ColCategory, row, item.category);
    table.setCell(ItemTable::ColPrice, row, item.price);
    table.setCell(ItemTable::ColDelivery, row, item.delivery);
    table.setCell(ItemTable::ColDescription, row, item.description);
    table.setCell(ItemTable::ColEditedDescription, row, item.edited);
    return row;
}

// The paths the server was asked for, each once, sorted.
QStringList requestedPaths(const market::MarketServer &server)
{
    QStringList paths;
    for (const market::RecordedRequest &request : server.requests())
        paths.append(QString::fromUtf8(request.path));
    // Sorting lets a test compare against a fixed ordered list such as {"/broken.gif",
    // "/pic.gif"}, however many times or in whatever order each path was requested.
    paths.sort();
    paths.removeDuplicates();
    return paths;
}

} // namespace

// init builds a fresh table and editor for each slot; each _data slot feeds its namesake one row
// at a time, so the paired test runs once per row.
class TestItemEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowShape();
    void loadPrefersEditedDescription_data();
    void loadPrefersEditedDescription();
    void saveWritesFieldsAndWholeDocument();
    void hidingWritesNothing_data();
    void hidingWritesNothing();
    void followsAnotherRowAndSavesThere();
    void unsavedChanges();
    void textsSurviveWhole();
    void vanishedRowIsNotOverwritten_data();
    void vanishedRowIsNotOverwritten();
    void descriptionScriptsDoNotRunAndOnlyPicturesAreFetched();
    void keysEditTheSurface_data();
    void keysEditTheSurface();
    void keysWorkInTheFields();

private:
    // Fields are found by object name "Edit1" to "Edit4"; the load checks show 1 holds the title,
    // 2 the category, 3 the price and 4 the delivery. A missing name yields null.
    QLineEdit *edit(int n) const
    {
        return m_editor->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
    }
    QWebEngineView *browser() const
    {
        return m_editor->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1"));
    }
    QVariant runScript(const QString &script);
    QString bodyText() { return runScript(QStringLiteral("document.body.innerText")).toString(); }
    QString documentHtml();
    bool saveAndWait();
    void focusSurfaceAtEnd();

    std::unique_ptr<ItemTable> m_table;
    std::unique_ptr<ItemEditor> m_editor;
};

// Runs the script in the editor page through runOwnScript and spins the event loop until the
// callback fires or kWaitMs passes. On time-out it warns and returns an invalid QVariant, which
// becomes an empty string in the comparisons.
QVariant TestItemEditor::runScript(const QString &script)
{
    auto page = qobject_cast<EditorPage *>(browser()->page());
    // The result lives in a shared_ptr so that a callback arriving after this method has returned
    // still writes to live storage, not to a finished stack frame.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runOwnScript(script, [result](const QVariant &v) { *result = v; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, kWaitMs))
        qWarning("script gave no answer: %s", qPrintable(script));
    return result->value_or(QVariant());
}

// Reads the description through the editor's own read path, not a page script. The outer optional
// tells whether the callback came; the inner one whether it had a document. Each failure becomes
// its own marker string, so a failed comparison shows which case happened.
QString TestItemEditor::documentHtml()
{
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    m_editor->readDescriptionHtml([result](const std::optional<QString> &html) { *result = html; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, kWaitMs))
        return QStringLiteral("<no answer>");
    return result->value().value_or(QStringLiteral("<no document>"));
}

// Clicks the save button and reports whether saved arrived within kWaitMs; the spy exists before
// the click, so a signal emitted during the click is still counted.
bool TestItemEditor::saveAndWait()
{
    QSignalSpy spy(m_editor.get(), &ItemEditor::saved);
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("Button1")),
                      Qt::LeftButton);
    return spy.wait(kWaitMs);
}

// Gives the surface keyboard focus with the caret after the last character, so the keys in
// keysEditTheSurface act at the end of "xyz". The window must be exposed and active before
// setFocus can reach the focus proxy, and the caret is placed by script only once the proxy has
// focus.
void TestItemEditor::focusSurfaceAtEnd()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->activateWindow();
    browser()->setFocus();
    QTRY_VERIFY(browser()->focusProxy() && browser()->focusProxy()->hasFocus());
    // selectNodeContents then collapse(false) leaves an empty range at the end of the body; the
    // trailing true gives runScript a value, so it does not wait out kWaitMs.
    runScript(QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.body);"
                             "r.collapse(false); var s = getSelection(); s.removeAllRanges();"
                             "s.addRange(r); document.body.focus(); true"));
}

// The editor takes the table by reference, so the table is made first. After resetTable the first
// appended row is row 1, as vanishedRowIsNotOverwritten relies on; row 0 is the header row that
// editRow ignores.
void TestItemEditor::init()
{
    m_table = std::make_unique<ItemTable>();
    m_table->resetTable();
    m_editor = std::make_unique<ItemEditor>(*m_table);
}

// Reverse order of init: the editor goes first because it refers to the table.
void TestItemEditor::cleanup()
{
    m_editor.reset();
    m_table.reset();
}

// Before any row is loaded the editor is hidden, non-modal and stays on top, and design mode is
// already on.
void TestItemEditor::windowShape()
{
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("编辑信息"));
    QCOMPARE(m_editor->size(), QSize(652, 455));
    QVERIFY(m_editor->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!m_editor->isModal());
    QCOMPARE(m_editor->findChild<QPushButton *>(QStringLiteral("Button1"))->text(),
             QStringLiteral("保存"));
    QCOMPARE(m_editor->findChild<QPushButton *>(QStringLiteral("Button2"))->text(),
             QStringLiteral("取消"));
    QVERIFY(!m_editor->findChild<QPushButton *>(QStringLiteral("Button1"))->icon().isNull());
    QCOMPARE(runScript(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
}

// Columns: the fetched description, the stored edited one, and the body text expected after
// loading; a non-empty edited description is shown in place of the fetched one.
void TestItemEditor::loadPrefersEditedDescription_data()
{
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing edited") << "<p>抓取的描述</p>"
                                    << ""
                                    << "抓取的描述";
    QTest::newRow("edited") << "<p>抓取的描述</p>"
                            << "<html><body>编辑过的</body></html>"
                            << "编辑过的";
}

// editRow makes the window visible and fills the four fields with the row's cells exactly as
// stored.
void TestItemEditor::loadPrefersEditedDescription()
{
    QFETCH(QString, fetched);
    QFETCH(QString, edited);
    QFETCH(QString, shown);
    const int row =
        addItem(*m_table, {"标题", "分类", "12.50", "浙江-北京;10.00;", fetched, edited});
    m_editor->editRow(row);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(edit(1)->text(), QStringLiteral("标题"));
    QCOMPARE(edit(2)->text(), QStringLiteral("分类"));
    QCOMPARE(edit(3)->text(), QStringLiteral("12.50"));
    QCOMPARE(edit(4)->text(), QStringLiteral("浙江-北京;10.00;"));
    QCOMPARE(bodyText(), shown);
    QCOMPARE(runScript(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
}

// Field text is stored exactly as typed, with no trimming, and an emptied field writes an empty
// cell. The fetched description stays as it was; the edited column gets the whole document from
// <html> to </html>, including text added by script. Saving leaves the window open.
void TestItemEditor::saveWritesFieldsAndWholeDocument()
{
    const QString fetched = QStringLiteral("<p>抓取的描述</p>");
    const int row = addItem(*m_table, {"标题", "分类", "1", "配送", fetched, ""});
    const int other = addItem(*m_table, {"另一个", "", "", "", "<p>另一个描述</p>", ""});
    m_editor->editRow(row);
    QCOMPARE(bodyText(), QStringLiteral("抓取的描述"));

    edit(1)->setText(QStringLiteral("  新标题 \t"));
    edit(2)->setText(QStringLiteral(" 新分类"));
    edit(3)->setText(QStringLiteral("9.90 "));
    edit(4)->setText(QString());
    // The trailing 1 gives runScript an answer to wait for.
    runScript(QStringLiteral("document.body.appendChild(document.createTextNode('编辑后')); 1"));
    QVERIFY(saveAndWait());

    QCOMPARE(m_table->cell(ItemTable::ColTitle, row), QStringLiteral("  新标题 \t"));
    QCOMPARE(m_table->cell(ItemTable::ColCategory, row), QStringLiteral(" 新分类"));
    QCOMPARE(m_table->cell(ItemTable::ColPrice, row), QStringLiteral("9.90 "));
    QCOMPARE(m_table->cell(ItemTable::ColDelivery, row), QString());
    QCOMPARE(m_table->cell(ItemTable::ColDescription, row), fetched);
    const QString saved = m_table->cell(ItemTable::ColEditedDescription, row);
    QVERIFY2(saved.startsWith(QStringLiteral("<html>")) &&
                 saved.endsWith(QStringLiteral("</html>")),
             qPrintable(saved));
    // The appended text node follows the paragraph directly in the saved markup.
    QVERIFY(saved.contains(QStringLiteral("<p>抓取的描述</p>编辑后")));
    QVERIFY(m_editor->isVisible());

    // The next open shows what was saved, not the fetched description.
    m_editor->editRow(other);
    // Opening another row in between makes the next open of row reload from the table rather than
    // keep the surface as it was.
    QCOMPARE(bodyText(), QStringLiteral("另一个描述"));
    m_editor->editRow(row);
    // innerText separates the paragraph from the following text node with a blank line.
    QCOMPARE(bodyText(), QStringLiteral("抓取的描述\n\n编辑后"));
    QCOMPARE(edit(1)->text(), QStringLiteral("  新标题 \t"));
}

// how picks the way the window is hidden: 0 the cancel button, 1 close(), 2 a plain hide().
void TestItemEditor::hidingWritesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("cancel button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("harvest run starts") << 2;
}

// None of the three ways writes to the table or emits saved, and the next open reloads the row
// from the table, dropping both the typed title and the changed body.
void TestItemEditor::hidingWritesNothing()
{
    QFETCH(int, how);
    const int row = addItem(*m_table, {"原标题", "", "", "", "<p>描述</p>", ""});
    m_editor->editRow(row);
    QCOMPARE(bodyText(), QStringLiteral("描述"));
    edit(1)->setText(QStringLiteral("改过的标题"));
    runScript(QStringLiteral("document.body.textContent = '改过'; 1"));
    QSignalSpy saved(m_editor.get(), &ItemEditor::saved);

    if (how == 0)
        QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("Button2")),
                          Qt::LeftButton);
    else if (how == 1)
        m_editor->close();
    else
        m_editor->hide();
    QVERIFY(!m_editor->isVisible());
    // Waits 300 ms and expects no saved signal in that time.
    QVERIFY(!saved.wait(300));
    QCOMPARE(m_table->cell(ItemTable::ColTitle, row), QStringLiteral("原标题"));
    QCOMPARE(m_table->cell(ItemTable::ColEditedDescription, row), QString());

    m_editor->editRow(row);
    QCOMPARE(edit(1)->text(), QStringLiteral("原标题"));
    QCOMPARE(bodyText(), QStringLiteral("描述"));
}

// While hidden, followRow loads nothing, and editRow ignores row 0 and row 3, which lies past the
// two items. Once visible, following another row drops the first row's unsaved text without
// writing it, and a later save goes to the followed row.
void TestItemEditor::followsAnotherRowAndSavesThere()
{
    const int first = addItem(*m_table, {"第一", "", "", "", "<p>第一描述</p>", ""});
    const int second = addItem(*m_table, {"第二", "", "", "", "<p>第二描述</p>", ""});

    // Hidden, the editor does not follow; the header row and rows beyond the table are no items.
    m_editor->followRow(second);
    m_editor->editRow(0);
    m_editor->editRow(3);
    QVERIFY(!m_editor->isVisible());
    // Still empty: none of the three calls loaded a row.
    QCOMPARE(edit(1)->text(), QString());

    m_editor->editRow(first);
    edit(1)->setText(QStringLiteral("没保存的"));
    m_editor->followRow(second);
    QCOMPARE(edit(1)->text(), QStringLiteral("第二"));
    QCOMPARE(bodyText(), QStringLiteral("第二描述"));

    edit(1)->setText(QStringLiteral("第二改"));
    QVERIFY(saveAndWait());
    QCOMPARE(m_table->cell(ItemTable::ColTitle, second), QStringLiteral("第二改"));
    QVERIFY(m_table->cell(ItemTable::ColEditedDescription, second).contains("第二描述"));
    QCOMPARE(m_table->cell(ItemTable::ColTitle, first), QStringLiteral("第一"));
    QCOMPARE(m_table->cell(ItemTable::ColEditedDescription, first), QString());
}

// hasUnsavedChanges turns true after setDescriptionHtml or typing into a field, and false again
// after each save.
void TestItemEditor::unsavedChanges()
{
    const int row = addItem(*m_table, {"标题", "", "", "", "<p>描述</p>", ""});
    m_editor->editRow(row);
    QCOMPARE(bodyText(), QStringLiteral("描述"));
    QVERIFY(!m_editor->hasUnsavedChanges());
    m_editor->setDescriptionHtml(QStringLiteral("<p>改过</p>"));
    QVERIFY(m_editor->hasUnsavedChanges());
    QVERIFY(saveAndWait());
    QVERIFY(!m_editor->hasUnsavedChanges());
    QTest::keyClicks(edit(2), QStringLiteral("lm"));
    QVERIFY(m_editor->hasUnsavedChanges());
    QVERIFY(saveAndWait());

    // The surface is kept busy longer than the editor waits for its answer: what it holds
    // cannot be known, and counts as unsaved rather than being dropped unasked.
    auto page = qobject_cast<EditorPage *>(browser()->page());
    // Keeps the page busy for 5 seconds with no callback; hasUnsavedChanges is asked while the
    // page cannot answer and must report true.
    page->runOwnScript(QStringLiteral("const end = Date.now() + 5000; while (Date.now() < end) {}"),
                       {});
    QVERIFY(m_editor->hasUnsavedChanges());
    // Read once the page is free again: the surface still holds the last saved text.
    QCOMPARE(bodyText(), QStringLiteral("改过"));
}

void TestItemEditor::textsSurviveWhole()
{
    // Hangul, an emoji (outside the basic plane), a won sign and a CJK extension B character:
    // none of them has a GBK code. And a text longer than a line edit holds by default.
    const QString rare = QStringLiteral("한국어 😀 ₩ 𠀀");
    // 40000 characters, more than QLineEdit's default maxLength of 32767, so the field must not
    // cut the text.
    const QString longText(40000, QLatin1Char('x'));
    const int row = addItem(*m_table, {rare, longText, "", "", "<p>" + rare + "</p>", ""});
    m_editor->editRow(row);
    QCOMPARE(bodyText(), rare);
    // Saving with no edits still writes the edited-description cell from the loaded document.
    QVERIFY(saveAndWait());
    QVERIFY2(m_table->cell(ItemTable::ColEditedDescription, row).contains("<p>" + rare + "</p>"),
             qPrintable(m_table->cell(ItemTable::ColEditedDescription, row)));
    QCOMPARE(m_table->cell(ItemTable::ColTitle, row), rare);
    QCOMPARE(m_table->cell(ItemTable::ColCategory, row), longText);
}

// Each row names a table change made after row 2 is loaded and whether the save may still land;
// deleting row 1 only moves the loaded item up to row 1.
void TestItemEditor::vanishedRowIsNotOverwritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    // Row 2 is loaded; rows 1, 2 and 3 exist before the change.
    QTest::newRow("loaded row deleted") << "delete 2" << false;
    QTest::newRow("row above deleted: still saved, into the moved row") << "delete 1" << true;
    QTest::newRow("table reset and filled again") << "reset" << false;
    QTest::newRow("table replaced by a restore") << "replace" << false;
    QTest::newRow("loaded row deleted while the save waits for the document")
        << "delete 2 during save" << false;
}

// The editor has to notice that its loaded item is gone even where the row number still exists. It
// then emits saveRefused instead of saved, leaves the table as it was, shows a message box and
// keeps the typed text.
void TestItemEditor::vanishedRowIsNotOverwritten()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    for (const char *title : {"一", "二", "三"})
        addItem(*m_table, {title, "", "", "", QStringLiteral("<p>%1</p>").arg(title), ""});
    m_editor->editRow(2);
    QCOMPARE(bodyText(), QStringLiteral("二"));
    edit(1)->setText(QStringLiteral("二改"));

    if (change == "delete 2" || change == "delete 1") {
        m_table->removeRow(change == "delete 1" ? 1 : 2);
    } else if (change == "reset") {
        m_table->resetTable();
        for (const char *title : {"甲", "乙", "丙"})
            addItem(*m_table, {title, "", "", "", "", ""});
    } else if (change == "replace") {
        const QList<QStringList> rows = m_table->snapshot();
        // Replacing the table with a copy of itself keeps every cell equal, yet the save is still
        // expected to be refused.
        m_table->replaceAll(rows, m_table->colCount());
    }
    // Taken after the change, so the comparison below checks only what the save did.
    const QList<QStringList> before = m_table->snapshot();

    QSignalSpy saved(m_editor.get(), &ItemEditor::saved);
    QSignalSpy refused(m_editor.get(), &ItemEditor::saveRefused);
    // save() is called directly; in the last case the row is removed after save() returns, while
    // the save still waits for the document from the surface.
    m_editor->save();
    if (change == "delete 2 during save")
        m_table->removeRow(2);

    if (written) {
        QVERIFY(saved.wait(kWaitMs));
        // The first argument of saved is the row written: 1, where the item moved after row 1 was
        // deleted.
        QCOMPARE(saved.at(0).at(0).toInt(), 1);
        QCOMPARE(m_table->cell(ItemTable::ColTitle, 1), QStringLiteral("二改"));
        QCOMPARE(m_table->cell(ItemTable::ColTitle, 2), QStringLiteral("三"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, kWaitMs);
    QCOMPARE(saved.count(), 0);
    // Here removeRow itself took one row away, so only the row count is compared.
    if (change == "delete 2 during save")
        QCOMPARE(m_table->snapshot().size(), before.size() - 1);
    else
        QCOMPARE(m_table->snapshot(), before);
    // Row 0 is the header; no item row may hold the typed title.
    for (int row = 1; row < m_table->rowCount(); ++row)
        QVERIFY(m_table->cell(ItemTable::ColTitle, row) != QStringLiteral("二改"));
    // The user is told, and keeps what was typed.
    auto *box = m_editor->findChild<QMessageBox *>();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
    QVERIFY(box->text().contains(QStringLiteral("无法保存")));
    QCOMPARE(edit(1)->text(), QStringLiteral("二改"));
    box->close();
}

// The fetched description carries a stylesheet, a refresh, a script file, inline scripts, event
// handlers, an iframe and a video, all pointing at a local server that records each request. Only
// the two images may be requested. No script may change the title, the page must stay at
// about:blank, and design mode must stay on.
void TestItemEditor::descriptionScriptsDoNotRunAndOnlyPicturesAreFetched()
{
    market::MarketServer server;
    QVERIFY(server.start());
    market::Route picture;
    // Only /pic.gif gets a route; /broken.gif has none but is still expected to be requested.
    picture.contentType = "image/gif";
    server.route("/pic.gif", picture);
    const QString html =
        QStringLiteral("<html><head><link rel='stylesheet' href='%1'>"
                       "<meta http-equiv='refresh' content='0; url=%2'>"
                       "<script src='%3'></script></head>"
                       "<body onload=\"document.title='ran'\"><p>正文</p><img src='%4'>"
                       "<img src='%5' onerror=\"document.title='ran'\">"
                       "<iframe src='%6'></iframe><video src='%7'></video>"
                       "<script>document.title = 'ran'; document.body.textContent = 'ran';</script>"
                       "</body></html>")
            .arg(server.url("/style.css"), server.url("/away.html"), server.url("/script.js"),
                 server.url("/pic.gif"), server.url("/broken.gif"), server.url("/frame.html"),
                 server.url("/clip.mp4"));
    const int row = addItem(*m_table, {"", "", "", "", html, ""});
    m_editor->editRow(row);

    // Both pictures are asked for; then a while for anything else to show up.
    const auto pictures = [&] {
        const QStringList paths = requestedPaths(server);
        return paths.contains("/pic.gif") && paths.contains("/broken.gif");
    };
    QTRY_VERIFY_WITH_TIMEOUT(pictures(), kWaitMs);
    // One more second after both images arrive lets any late request show up before the final
    // comparison.
    QTest::qWait(1000);
    QCOMPARE(requestedPaths(server), QStringList({"/broken.gif", "/pic.gif"}));
    QVERIFY(runScript(QStringLiteral("document.title")).toString() != QStringLiteral("ran"));
    QVERIFY(bodyText().startsWith(QStringLiteral("正文")));
    QCOMPARE(browser()->page()->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(runScript(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
}

// Each row starts from <p>xyz</p> with the caret at the end; keys are split on spaces and each is
// either "type:" text or a QKeySequence name. For example, "Left Left Delete" puts the caret
// before y and deletes it, leaving <p>xz</p>.
void TestItemEditor::keysEditTheSurface_data()
{
    QTest::addColumn<QString>("keys");     // "type:" + text types the text
    QTest::addColumn<QString>("expected"); // body.innerHTML afterwards
    QTest::newRow("typing") << "type:ab"
                            << "<p>xyzab</p>";
    QTest::newRow("backspace") << "Backspace"
                               << "<p>xy</p>";
    QTest::newRow("left, left, delete") << "Left Left Delete"
                                        << "<p>xz</p>";
    QTest::newRow("home, right, delete") << "Home Right Delete"
                                         << "<p>xz</p>";
    QTest::newRow("enter splits the paragraph") << "Left Enter"
                                                << "<p>xy</p><p>z</p>";
    QTest::newRow("ctrl+a then delete") << "Ctrl+A Delete"
                                        << "<p><br></p>";
    QTest::newRow("ctrl+a then ctrl+b") << "Ctrl+A Ctrl+B"
                                        << "<p><b>xyz</b></p>";
    QTest::newRow("ctrl+z undoes typing") << "type:ab Ctrl+Z"
                                          << "<p>xyz</p>";
    QTest::newRow("copy and paste") << "Ctrl+A Ctrl+C Right Ctrl+V"
                                    << "<p>xyzxyz</p>";
    QTest::newRow("tab is typed into the text")
        << "Tab"
        << "<p>xyz<span style=\"white-space:pre\">\t</span></p>";
    QTest::newRow("shift+enter breaks the line") << "Shift+Return"
                                                 << "<p>xyz<br><br></p>";
}

// Keys go to the focus proxy, the widget that takes the view's keyboard input. The comparison is
// retried until innerHTML matches or kWaitMs passes, because the page takes in the input
// asynchronously.
void TestItemEditor::keysEditTheSurface()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    const int row = addItem(*m_table, {"", "", "", "", "<p>xyz</p>", ""});
    m_editor->editRow(row);
    QCOMPARE(bodyText(), QStringLiteral("xyz"));
    focusSurfaceAtEnd();
    QWidget *target = browser()->focusProxy();
    for (const QString &key : keys.split(' ')) {
        if (key.startsWith("type:"))
            QTest::keyClicks(target, key.mid(5));
        else
            QTest::keySequence(target, QKeySequence(key));
    }
    QTRY_COMPARE_WITH_TIMEOUT(runScript(QStringLiteral("document.body.innerHTML")).toString(),
                              expected, kWaitMs);
}

// From "abc": End then Left puts the caret before c; Backspace deletes b, giving "ac"; Right then
// Left goes back before c; Delete removes c, leaving "a". Ctrl+A then typing replaces the whole
// text.
void TestItemEditor::keysWorkInTheFields()
{
    const int row = addItem(*m_table, {"abc", "", "", "", "<p>x</p>", ""});
    m_editor->editRow(row);
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->activateWindow();
    edit(1)->setFocus();
    QTRY_VERIFY(edit(1)->hasFocus());
    QTest::keyClick(edit(1), Qt::Key_End);
    QTest::keyClick(edit(1), Qt::Key_Left);
    QTest::keyClick(edit(1), Qt::Key_Backspace);
    QTest::keyClick(edit(1), Qt::Key_Right);
    QTest::keyClick(edit(1), Qt::Key_Left);
    QTest::keyClick(edit(1), Qt::Key_Delete);
    QCOMPARE(edit(1)->text(), QStringLiteral("a"));
    QTest::keyClick(edit(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit(1), QStringLiteral("new"));
    QCOMPARE(edit(1)->text(), QStringLiteral("new"));

    // Tab walks the fields in order and then enters the editing surface.
    for (int n = 1; n < 4; ++n) {
        // focusWidget is asked each time because focus moves with every Tab; the four fields come
        // first in the tab chain, in number order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(edit(n + 1)->hasFocus());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(browser()->focusProxy() && browser()->focusProxy()->hasFocus());
}

// AA_ShareOpenGLContexts has to be set before the QApplication is created for Qt WebEngine to
// work.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestItemEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_itemeditor.moc"
