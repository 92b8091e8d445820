// SPDX-License-Identifier: MIT
// The picture download started from the window's "下载图片" against the local marketplace: the
// folder question, the busy state and caption, the progress bar and the local details.
#include "app/MainWindow.h"
#include "harvest/ItemTable.h"
#include "pictures/PictureNames.h"
#include "tests/app/GuiSupport.h"
#include "tools/market/MarketServer.h"
#include "util/Config.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

// The market server and the chosen folder m_chosen live across all slots. The scratch folder,
// dialogs and window are rebuilt for each slot in init and removed in cleanup.
class TestWindowPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadFromTheButton();
    void cancelledFolderStartsNothing();
    void shutdownStopsTheDownload();

private:
    template <typename T> T *child(const char *name) { return findControl<T>(*m_window, name); }
    // A selected row whose details show the picture at path.
    void addItem(const QString &title, const QString &path)
    {
        ItemTable &table = m_window->itemTable();
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, title);
        table.setCell(ItemTable::ColDescription, row,
                      QStringLiteral("<img src=\"%1\">").arg(m_server.url(path)));
    }

    market::MarketServer m_server;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    // One temporary folder for the whole class, handed out by the scripted folder dialog, so files
    // from earlier slots stay in it.
    QTemporaryDir m_chosen;
};

void TestWindowPictures::initTestCase()
{
    QVERIFY(m_server.start());
    // The same picture body is routed under three paths with delays of 0, 600 and 20000 ms.
    market::Route picture;
    picture.contentType = "image/png";
    picture.body = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                                          "2mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
    m_server.route("/pic/a.png", picture);
    // 600 ms keeps the run busy past the 300 ms probe in downloadFromTheButton.
    picture.delayMs = 600;
    m_server.route("/pic/slow.png", picture);
    // 20000 ms outlasts the 5000 ms limit that shutdownStopsTheDownload puts on closing.
    picture.delayMs = 20000;
    m_server.route("/pic/late.png", picture);
    Config config = Config::defaults();
    // No hosts are changed, because the picture links already carry the server's full URL.
    config.timeouts = {2000, 2000, 5000, 5000};
    setAppConfig(config);
}

void TestWindowPictures::init()
{
    m_server.clearRequests();
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    m_window = showMainWindow(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    QVERIFY(m_window);
    // After the reset, addItem rows start at 1 under the header, which the loops over rows 1 and 2
    // rely on.
    m_window->itemTable().resetTable();
}

void TestWindowPictures::cleanup()
{
    destroyMainWindow(m_window);
    m_dir.reset();
}

void TestWindowPictures::downloadFromTheButton()
{
    addItem(QStringLiteral("一号"), "/pic/a.png");
    addItem(QStringLiteral("慢的"), "/pic/slow.png");
    // The scripted answer to the folder question.
    m_dialogs->chosenPaths = {m_chosen.path()};
    auto *button = child<QPushButton>("Button10");
    auto *bar = child<QProgressBar>("ProgressBar1");

    QString captionMidway;
    bool enabledMidway = true;
    bool barShownMidway = false;
    // At 300 ms the 600 ms picture is still in flight, so the caption, disabled button and shown
    // bar are those of the busy state.
    QTimer::singleShot(300, this, [&] {
        captionMidway = button->text();
        enabledMidway = button->isEnabled();
        barShownMidway = bar->isVisible();
    });
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("下载图片"), 20000);
    QTRY_VERIFY(button->isEnabled());

    QCOMPARE(captionMidway, QStringLiteral("下载中.."));
    QVERIFY(!enabledMidway);
    QVERIFY(barShownMidway);
    QVERIFY(!bar->isVisible());
    // One step per picture: two rows give value 2 of maximum 2.
    QCOMPARE(bar->value(), 2);
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(m_dialogs->unscripted, 0);
    const ItemTable &table = m_window->itemTable();
    for (int row : {1, 2}) {
        const QString title = table.cell(ItemTable::ColTitle, row);
        // Each row's file sits in the folder rowFolder builds from the chosen path and the row's
        // title, under the name taken from its URL.
        const QString file = picturenames::rowFolder(m_chosen.path(), title) +
                             (row == 1 ? QStringLiteral("/a.png") : QStringLiteral("/slow.png"));
        QVERIFY(QFileInfo::exists(file));
        // The edited details point at the local file as a fully encoded file URL instead of the
        // server link.
        QCOMPARE(table.cell(ItemTable::ColEditedDescription, row),
                 QStringLiteral("<img src=\"%1\">")
                     .arg(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)));
    }
}

void TestWindowPictures::cancelledFolderStartsNothing()
{
    addItem(QStringLiteral("一号"), "/pic/a.png");
    child<QPushButton>("Button10")->click();
    // With no path scripted, the folder question counts as unscripted and is taken as cancelled.
    QCOMPARE(m_dialogs->unscripted, 1);
    QTest::qWait(100);
    // After 100 ms no request has reached the server, so no download began.
    QCOMPARE(m_server.requests().size(), 0);
    QCOMPARE(child<QPushButton>("Button10")->text(), QStringLiteral("下载图片"));
    QVERIFY(child<QPushButton>("Button10")->isEnabled());
}

void TestWindowPictures::shutdownStopsTheDownload()
{
    addItem(QStringLiteral("一号"), "/pic/late.png");
    m_dialogs->chosenPaths = {m_chosen.path()};
    child<QPushButton>("Button10")->click();
    // Waits until the slow fetch is really on the wire before closing.
    QTRY_COMPARE(m_server.requestCount("/pic/late.png"), 1);
    QElapsedTimer closing;
    closing.start();
    destroyMainWindow(m_window);
    // The worker gave up its fetch at once instead of waiting out the server's 20 s.
    QVERIFY(closing.elapsed() < 5000);
}

QTEST_MAIN(TestWindowPictures)
#include "test_windowpictures.moc"
