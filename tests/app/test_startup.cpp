// SPDX-License-Identifier: MIT
// The window's start-up and shutdown against real state files in a working directory of its
// own: what is restored, what is written, and that a damaged file never stops the start.
#include "app/MainWindow.h"
#include "crawl/LinkList.h"
#include "harvest/ItemTable.h"
#include "storage/ItemTableFile.h"
#include "storage/LinkListFile.h"
#include "storage/SettingsFile.h"
#include "tests/app/GuiSupport.h"
#include "util/Config.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>

// Each test runs in a fresh scratch working directory with a fresh ScriptedDialogs, and builds
// windows through start(), so a window reads only the state files that the test itself wrote
// there. A test restarts by ending a block, which destroys the window and runs its shutdown save,
// and then calling start() again.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savedDataSourceDoesNotEmptyRestoredRows();
    void shutdownWritesSettingsLinksAndTable();
    void emptiedLinkListStaysEmpty();
    void checkBoxesKeptAcrossRestart_data();
    void checkBoxesKeptAcrossRestart();
    void workIsSavedWhileTheProgramRuns();
    void unwritableSettingsStillSaveTheWork();
    void damagedFilesDoNotStopStartup_data();
    void damagedFilesDoNotStopStartup();
    void damagedFilesAreKeptAsideNotOverwritten();
    void vendorPagesAreFollowed();
    void bundledSitePagesLoad();

private:
    // Resolves a name inside the current scratch directory, so it is only valid between init() and
    // cleanup(), which reset m_dir.
    QString file(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);
    std::unique_ptr<MainWindow> start();
    void saveTable(int rows);

    // Recreated by init() for each test function and each data row, so no state file carries over
    // from one test to the next.
    std::unique_ptr<ScratchWorkingDir> m_dir;
    // The same object is handed to every window that start() builds within a test, so messages
    // from several starts in a row pile up in one list.
    std::shared_ptr<ScriptedDialogs> m_dialogs;
};

void TestStartup::init()
{
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
}

void TestStartup::cleanup()
{
    // The dialogs are released before the directory is removed. The config is reset because
    // vendorPagesAreFollowed and bundledSitePagesLoad point the vendor site elsewhere, and later
    // tests must see the defaults.
    m_dialogs.reset();
    m_dir.reset();
    setAppConfig(Config::defaults());
}

void TestStartup::writeFile(const QString &name, const QByteArray &bytes)
{
    // A failed QVERIFY here returns from this helper only; the test keeps going with the failure
    // already recorded. The bytes reach the disk when out is closed at the end of the scope.
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

std::unique_ptr<MainWindow> TestStartup::start()
{
    // Every window uses DB.sqlite in the scratch directory as its page cache, so each restart in a
    // test reuses the same file.
    return std::make_unique<MainWindow>(file(QStringLiteral("DB.sqlite")), m_dialogs);
}

// Writes a table file directly, the way an earlier run would have left it. A window that restores
// it reports one row more than were appended: saveTable(3) is read back with rowCount 4.
void TestStartup::saveTable(int rows)
{
    ItemTable table;
    table.resetTable();
    appendRows(table, rows);
    QVERIFY(saveItemTableFile(table, file(kItemTableFileName)).ok());
}

void TestStartup::savedDataSourceDoesNotEmptyRestoredRows()
{
    // Restoring the saved data source must not clear the rows restored from the table file.
    // Applying a data source at start-up is the step that could do that.
    Settings settings;
    settings.dataSource = DataSource::Alibaba;
    settings.linkKind = LinkKind::ShopCategory;
    settings.linkText = QStringLiteral("http://shop.example/x");
    settings.watermark = QStringLiteral("水印");
    QVERIFY(writeSettingsFile(file(kSettingsFileName), settings).ok());
    saveTable(3);

    auto window = start();
    // The 3 appended rows plus the one row a reset table already has gives 4.
    QCOMPARE(window->itemTable().rowCount(), 4);
    QCOMPARE(window->itemTable().cell(ItemTable::ColTitle, 3), QStringLiteral("T3"));
    QVERIFY(findControl<QRadioButton>(*window, "RadioGroup1Item1")->isChecked());
    QCOMPARE(findControl<QPlainTextEdit>(*window, "edit1")->toPlainText(), settings.linkText);
    QCOMPARE(findControl<QLineEdit>(*window, "Edit4")->text(), settings.watermark);
    QVERIFY(!findControl<QLabel>(*window, "Label5")->text().isEmpty());
}

void TestStartup::shutdownWritesSettingsLinksAndTable()
{
    {
        auto window = start();
        // The window is destroyed at the closing brace, and its shutdown writes the settings, the
        // link list and the table. The checks below read what it wrote.
        findControl<QRadioButton>(*window, "RadioGroup1Item2")->click();
        // The spaces around the link are written on purpose: the saved linkText is expected
        // trimmed.
        findControl<QPlainTextEdit>(*window, "edit1")->setPlainText(QStringLiteral(" http://a/1 "));
        findControl<QLineEdit>(*window, "Edit4")->setText(QStringLiteral("W"));
        window->appendLinkIfNew(QStringLiteral("http://a/1"));
        window->appendLinkIfNew(QStringLiteral("http://a/2"));
        // 2 appended rows plus the table's starting row, so the next start reads 3 rows, with row
        // 2 holding the second appended link.
        appendRows(window->itemTable(), 2);
    }
    const Settings settings = readSettingsFile(file(kSettingsFileName));
    QCOMPARE(settings.dataSource, DataSource::PaiPai);
    QCOMPARE(settings.linkText, QStringLiteral("http://a/1"));
    QCOMPARE(settings.watermark, QStringLiteral("W"));

    auto window = start();
    QCOMPARE(window->linkList().entries(), QStringList({"http://a/1", "http://a/2"}));
    QCOMPARE(findControl<QListWidget>(*window, "ListBox1")->count(), 2);
    QCOMPARE(window->itemTable().rowCount(), 3);
    QCOMPARE(window->itemTable().cell(ItemTable::ColLink, 2), QStringLiteral("http://x/2"));
}

void TestStartup::emptiedLinkListStaysEmpty()
{
    {
        auto window = start();
        window->appendLinkIfNew(QStringLiteral("http://gone/1"));
    }
    {
        auto window = start();
        QCOMPARE(window->linkList().count(), 1);
        // Button5 empties the link list; the shutdown at the closing brace then saves that empty
        // list.
        findControl<QPushButton>(*window, "Button5")->click();
    }
    // An emptied list is still stored as a non-empty file. A zero-byte list file counts as damaged
    // (see the "listnew empty" data row), so this is what lets the next start read it back
    // quietly.
    QVERIFY(QFileInfo(file(kLinkListFileName)).size() > 0);
    auto window = start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Start-up messages appear only after the window is shown, so the wait gives any queued
    // message time to reach m_dialogs before the check that none came.
    QTest::qWait(50);
    QCOMPARE(m_dialogs->texts(), QStringList());
    QCOMPARE(window->linkList().count(), 0);
    QCOMPARE(findControl<QListWidget>(*window, "ListBox1")->count(), 0);
    // Nothing was renamed aside as damaged.
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
}

void TestStartup::checkBoxesKeptAcrossRestart_data()
{
    QTest::addColumn<QList<bool>>("checked"); // cbDL, cbDLXX, cbDLJG
    QTest::newRow("title with price") << QList<bool>{false, false, true};
    QTest::newRow("both skips") << QList<bool>{true, true, false};
    QTest::newRow("none") << QList<bool>{false, false, false};
}

void TestStartup::checkBoxesKeptAcrossRestart()
{
    QFETCH(QList<bool>, checked);
    const char *names[] = {"cbDL", "cbDLXX", "cbDLJG"};
    {
        auto window = start();
        // The watermark is set as well, so the check below shows that the check-box keys are
        // written alongside the existing watermark key without replacing it.
        findControl<QLineEdit>(*window, "Edit4")->setText(QStringLiteral("W"));
        for (int i = 0; i < 3; ++i)
            findControl<QCheckBox>(*window, names[i])->setChecked(checked[i]);
    }
    auto window = start();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(findControl<QCheckBox>(*window, names[i])->isChecked(), checked[i]);
    // Beside the keys the file has always had.
    QCOMPARE(readSettingsFile(file(kSettingsFileName)).watermark, QStringLiteral("W"));
}

void TestStartup::workIsSavedWhileTheProgramRuns()
{
    auto window = start();
    // An hour-long interval keeps the timer from firing during the test, so the next two steps
    // show that added rows alone do not save.
    window->setAutosaveInterval(3600 * 1000);
    appendRows(window->itemTable(), 2);
    QTest::qWait(20);
    QVERIFY(!QFile::exists(file(kItemTableFileName)));

    // A batch edit is saved at once.
    findControl<QLineEdit>(*window, "Edit4")->setText(QStringLiteral("W"));
    // Button12 applies the Edit4 watermark to the rows and saves the table at once: 2 appended
    // rows plus the starting row gives the 3 rows read back, with "W" in row 2.
    findControl<QPushButton>(*window, "Button12")->click();
    ItemTable saved;
    QVERIFY(loadItemTableFile(saved, file(kItemTableFileName)).ok());
    QCOMPARE(saved.rowCount(), 3);
    QCOMPARE(saved.cell(ItemTable::ColWatermark, 2), QStringLiteral("W"));

    // Other changes wait for the timer: rows, links, a ticked box.
    window->setAutosaveInterval(50);
    appendRows(window->itemTable(), 1);
    window->appendLinkIfNew(QStringLiteral("http://a/1"));
    findControl<QCheckBox>(*window, "cbDLJG")->setChecked(true);
    QTRY_VERIFY(loadItemTableFile(saved, file(kItemTableFileName)).ok() && saved.rowCount() == 4);
    LinkList links;
    QTRY_VERIFY(loadLinkListFile(links, file(kLinkListFileName)).ok() && links.count() == 1);
    // cbDLJG is the "title with price" box from the data table of checkBoxesKeptAcrossRestart.
    QVERIFY(readSettingsFile(file(kSettingsFileName)).titleWithPrice);
    QCOMPARE(m_dialogs->messages.size(), 0);
}

void TestStartup::unwritableSettingsStillSaveTheWork()
{
    // A folder where the settings file belongs: that one write fails.
    QVERIFY(QDir(m_dir->path()).mkdir(kSettingsFileName));
    {
        auto window = start();
        window->appendLinkIfNew(QStringLiteral("http://a/1"));
        appendRows(window->itemTable(), 1);
    }
    // Exactly one message is expected, naming the settings file, shown at shutdown when the window
    // is destroyed.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages.first().text.contains(kSettingsFileName));
    QVERIFY(QFile::exists(file(kLinkListFileName)));
    QVERIFY(QFile::exists(file(kItemTableFileName)));
}

void TestStartup::damagedFilesDoNotStopStartup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // How the message the user is shown begins; empty when nothing is said.
    QTest::addColumn<QString>("told");
    // Each row writes the given bytes under one state-file name before the start. A message must
    // begin with told, and an empty told means no message at all.
    QTest::newRow("listnew not a cipher text")
        << kLinkListFileName << QByteArray("not hex at all") << "链接列表文件已损坏";
    QTest::newRow("listnew empty")
        << kLinkListFileName << QByteArray() << "链接列表文件已损坏（文件是空的）";
    QTest::newRow("cache not a database")
        << QStringLiteral("DB.sqlite") << QByteArray(4096, 'x') << "页面缓存无法使用（";
    QTest::newRow("grid.db damaged") << kItemTableFileName << QByteArray("0A1B") << "商品表文件";
    QTest::newRow("listnew a blank list")
        << kLinkListFileName << QByteArray("0000000000000000") << QString();
}

void TestStartup::damagedFilesDoNotStopStartup()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    // Except when the table file itself is damaged, a good 2-row table is saved first. The row
    // count then shows that the restore still ran: 3 rows, against 1 when the table is damaged.
    if (name != kItemTableFileName)
        saveTable(2);
    writeFile(name, bytes);

    auto window = start();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (told.isEmpty()) {
        QTest::qWait(50);
        QVERIFY(m_dialogs->messages.isEmpty());
    } else {
        // QTRY_COMPARE waits, because the message is shown only after the window is exposed.
        QTRY_COMPARE(m_dialogs->messages.size(), 1);
        QVERIFY2(m_dialogs->messages.first().text.startsWith(told),
                 qPrintable(m_dialogs->messages.first().text));
    }
    // The rest of the start-up ran: the table and the window are there and usable.
    QCOMPARE(window->itemTable().rowCount(), name == kItemTableFileName ? 1 : 3);
    QVERIFY(!findControl<QLabel>(*window, "Label5")->text().isEmpty());
    // The window still reacts to Button3 after a damaged start, and the link list ends up empty.
    findControl<QPushButton>(*window, "Button3")->click();
    QCOMPARE(window->linkList().count(), 0);
}

void TestStartup::damagedFilesAreKeptAsideNotOverwritten()
{
    // 50 rows make a table file long enough that cutting off one byte leaves a file that is still
    // mostly there.
    saveTable(50);
    {
        LinkList links;
        links.replaceAll({"http://a/1", "http://a/2", "http://a/3"});
        QVERIFY(saveLinkListFile(links, file(kLinkListFileName)).ok());
    }
    // The table cut by one byte; the list by one cipher block, which alone would still decipher.
    QHash<QString, QByteArray> damaged;
    for (const auto &[name, cut] :
         {std::pair{kItemTableFileName, 1}, std::pair{kLinkListFileName, 32}}) {
        QFile state(file(name));
        QVERIFY(state.open(QIODevice::ReadWrite));
        // chopped(cut) drops the last cut bytes. The shortened bytes are kept for comparison with
        // the file set aside later.
        damaged[name] = state.readAll().chopped(cut);
        // resize shortens the file on disk itself; without it the truncated bytes would only exist
        // in memory.
        QVERIFY(state.resize(damaged[name].size()));
    }

    {
        auto window = start();
        // Nothing is shown before the window is.
        QVERIFY(m_dialogs->messages.isEmpty());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // One message for each damaged file. The restore falls back to a table with only its
        // starting row and to an empty list.
        QTRY_COMPARE(m_dialogs->messages.size(), 2);
        QCOMPARE(window->itemTable().rowCount(), 1);
        QCOMPARE(window->linkList().count(), 0);
        // New work is added so that the shutdown at the closing brace has something to save under
        // the original names, beside the files kept aside.
        window->appendLinkIfNew(QStringLiteral("http://new/1"));
        appendRows(window->itemTable(), 1);
    }
    for (const ScriptedDialogs::Message &message : m_dialogs->messages)
        QCOMPARE(message.caption, QStringLiteral("提示"));
    // Each message names where its file is now, and the file there holds the damaged bytes
    // after the shutdown's save.
    const QStringList aside =
        QDir(m_dir->path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files, QDir::Name);
    QCOMPARE(aside.size(), 4); // both files, each with its digest
    for (const QString &name : {kItemTableFileName, kLinkListFileName}) {
        // The pattern picks the kept file itself (name, ".damaged-", 8 digits, "-", 6 digits) and
        // not its digest. If nothing matches, value(0) is empty and the open below fails with the
        // path printed.
        const QString keptPath =
            file(aside
                     .filter(QRegularExpression(QStringLiteral("^%1\\.damaged-\\d{8}-\\d{6}$")
                                                    .arg(QRegularExpression::escape(name))))
                     .value(0));
        QFile kept(keptPath);
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(keptPath));
        QCOMPARE(kept.readAll(), damaged[name]);
        const QString native = QDir::toNativeSeparators(keptPath);
        // The native form of the path must appear in exactly one message, so each file is named
        // once and in the form the user sees.
        QVERIFY2(m_dialogs->texts().filter(native).size() == 1,
                 qPrintable(m_dialogs->texts().join(u'|')));
    }
    // The shutdown saved this run's work as new files, which the next start reads.
    auto window = start();
    // The starting row plus the one row appended before shutdown.
    QCOMPARE(window->itemTable().rowCount(), 2);
    QCOMPARE(window->itemTable().cell(ItemTable::ColTitle, 1), QStringLiteral("T1"));
    QCOMPARE(window->linkList().entries(), QStringList{"http://new/1"});
}

void TestStartup::vendorPagesAreFollowed()
{
    QTemporaryDir site;
    QDir(site.path()).mkdir(QStringLiteral("pages"));
    // welcome.txt and help.txt each hold the relative path of a page under the site. The CRLF
    // after the first one checks that the line ending is not taken as part of the path.
    for (const auto &[name, text] :
         {std::pair{"welcome.txt", "pages/w.html\r\n"}, std::pair{"help.txt", "pages/h.html"},
          std::pair{"pages/w.html", "<p>welcome</p>"}, std::pair{"pages/h.html", "<p>help</p>"}}) {
        QFile out(site.filePath(QString::fromLatin1(name)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    Config config = Config::defaults();
    // Pointing the vendor site at a local folder lets the window fetch the two texts and their
    // pages without any network.
    config.vendorSite = QUrl::fromLocalFile(site.path()).toString();
    setAppConfig(config);

    auto window = start();
    window->show();
    auto *welcome = findControl<QWebEngineView>(*window, "WebBrowser1");
    QTRY_COMPARE(welcome->url(),
                 QUrl::fromLocalFile(site.filePath(QStringLiteral("pages/w.html"))));
    // ToolButton7 loads help into WebBrowser2 by the same route as the welcome page.
    findControl<QToolButton>(*window, "ToolButton7")->click();
    auto *help = findControl<QWebEngineView>(*window, "WebBrowser2");
    QTRY_COMPARE(help->url(), QUrl::fromLocalFile(site.filePath(QStringLiteral("pages/h.html"))));

    // A site without the text: the fetch gives "error", and that is where the browser goes.
    QFile::remove(site.filePath(QStringLiteral("help.txt")));
    findControl<QToolButton>(*window, "ToolButton7")->click();
    QTRY_COMPARE(help->url().fileName(), QStringLiteral("error"));
}

void TestStartup::bundledSitePagesLoad()
{
    Config config = Config::defaults();
    // Loads the site folder bundled with the build. The 20-second timeouts leave time for the web
    // engine to render the real pages before the titles are compared.
    config.vendorSite = QUrl::fromLocalFile(QStringLiteral(QUORVEL_SITE_FOLDER)).toString();
    setAppConfig(config);
    auto window = start();
    window->show();
    auto *welcome = findControl<QWebEngineView>(*window, "WebBrowser1");
    QTRY_COMPARE_WITH_TIMEOUT(welcome->title(), QStringLiteral("欢迎使用 Quorvel"), 20000);
    findControl<QToolButton>(*window, "ToolButton7")->click();
    auto *help = findControl<QWebEngineView>(*window, "WebBrowser2");
    QTRY_COMPARE_WITH_TIMEOUT(help->title(), QStringLiteral("帮助中心 - Quorvel"), 20000);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
