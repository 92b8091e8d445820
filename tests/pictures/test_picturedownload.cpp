// SPDX-License-Identifier: MIT
// The picture download of the selected rows, through the local marketplace.
#include "harvest/ItemTable.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureJobs.h"
#include "pictures/PictureNames.h"
#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    // A QTemporaryDir is created empty, so in these tests this list holds only what the download
    // wrote.
    QStringList files;
    // Hidden files are included as well, so any stray file left beside the pictures still changes
    // the count.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // Sorting makes the result independent of directory iteration order, so it can be compared
    // with a literal list.
    files.sort();
    return files;
}

QString localAddress(const QString &path)
{
    // Builds the fully percent-encoded file URL that the tests expect to find in the edited
    // description in place of a remote address.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A marketplace serving pictures, an item table, a recording window and a chosen folder.
struct DownloadFixture
{
    // The QVERIFY checks return only from the constructor, so a failure is reported while the
    // fixture is still used.
    DownloadFixture()
    {
        QVERIFY(server.start());
        QVERIFY(scratch.isValid());
        // Sets all four configured timeouts to 2000.
        config.timeouts = {2000, 2000, 2000, 2000};
        market::Route picture;
        picture.contentType = "image/png";
        picture.body = png;
        server.route("/a/b.jpg", picture);
        // The sized address keeps the first address as a prefix; the fileNames rows use it to
        // trace how the extension part is named.
        server.route("/a/b.jpg_400x400.jpg", picture);
        server.route("/a/c.png", picture);
    }

    // Selected, with the title, price, description and watermark given; the row's key.
    quint64 addRow(const QString &title, const QString &details, const QString &price = {},
                   const QString &watermark = {})
    {
        // The returned key stays tied to the row after rows are removed or moved, which is why
        // tests look cells up by key rather than by row number.
        const ItemTable::AppendedRow row = table.appendRow();
        table.setCell(ItemTable::ColTitle, row.row, title);
        table.setCell(ItemTable::ColPrice, row.row, price);
        table.setCell(ItemTable::ColDescription, row.row, details);
        table.setCell(ItemTable::ColWatermark, row.row, watermark);
        return row.key;
    }
    // Serves /slow/s.jpg, which answers only after 400 ms: time to change the table meanwhile.
    void serveSlowPicture()
    {
        market::Route slow;
        slow.contentType = "image/png";
        slow.body = png;
        slow.delayMs = 400;
        server.route("/slow/s.jpg", slow);
    }
    // The address of a path on the marketplace, as a page names it.
    QString address(const QString &path) const { return server.url(path); }

    // Returns a default summary if start refuses, {-1, -1, -1} if the download does not finish
    // within 60 s or does not emit finished exactly once, and otherwise the summary carried by
    // that single finished signal.
    PictureDownloadSummary run(DataSource source = DataSource::TaoBao)
    {
        PictureDownload download(table, window, config, workers);
        // The spy is connected before start, so a finished signal emitted during start is still
        // recorded.
        QSignalSpy finished(&download, &PictureDownload::finished);
        if (!download.start(scratch.path(), source))
            return {};
        if (!download.waitForFinished(60000) || finished.size() != 1)
            return {-1, -1, -1};
        // The first signal emission, then its first argument.
        return finished.first().first().value<PictureDownloadSummary>();
    }

    market::MarketServer server;
    QTemporaryDir scratch;
    Config config = Config::defaults();
    ItemTable table;
    RecordingWindow window;
    // Every route in the fixture serves these same bytes, so a file saved without a watermark can
    // be compared byte for byte with png.
    QByteArray png = encodedPicture(QSize(64, 48), QColor(200, 40, 40, 180));
    // Tests may change this before run(); poolBoundsConnections sets it to 4.
    int workers = PictureDownload::kDefaultWorkerCount;
};

} // namespace

class TestPictureDownload : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void failedPicturesLinksAndRepeats();
    void watermarkedPictureIsJpeg();
    void editedDetailsAreTheSource();
    void rowDeletedWhileItsPicturesDownload();
    void detailsSavedDuringTheDownloadAreKept_data();
    void detailsSavedDuringTheDownloadAreKept();
    void errorEndsOnlyItsRowReported();
    void poolBoundsConnections();
    void noSelectedRow();
    void shutdownStopsWorkers();
    void sameFileWaitsForItsWriter();
};

void TestPictureDownload::fileNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("titleWithPrice");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName"); // empty: any single name, checked to stay inside

    // source is cast to DataSource in fileNames.
    QTest::newRow("last part of the address") << "abc"
                                              << "99.00" << false << 0 << "/a/b.jpg"
                                              << "b.jpg";
    // With the option on, the name is built from the title, the price and "_0_", followed by the
    // address's part from ".jpg": abc, 99.00 and .jpg give abc_99.00_0_.jpg.
    QTest::newRow("title and price") << "abc"
                                     << "99.00" << true << 0 << "/a/b.jpg"
                                     << "abc_99.00_0_.jpg";
    // A price of spaces only counts as blank, so the name falls back to the last part of the
    // address even with the option on.
    QTest::newRow("blank price: last part") << "abc"
                                            << "  " << true << 1 << "/a/b.jpg"
                                            << "b.jpg";
    QTest::newRow("sized address") << "abc"
                                   << "" << false << 0 << "/a/b.jpg_400x400.jpg"
                                   << "b.jpg_400x400.jpg";
    // Everything from the first dot of the last part is kept. From b.jpg_400x400.jpg that gives
    // abc_99.00_0_ + .jpg_400x400.jpg.
    QTest::newRow("sized address with price") << "abc"
                                              << "99.00" << true << 1 << "/a/b.jpg_400x400.jpg"
                                              << "abc_99.00_0_.jpg_400x400.jpg";
    // With source 2, the name is the last part of the address even when the option is on and a
    // price is given.
    QTest::newRow("third source never carries the price") << "abc"
                                                          << "99.00" << true << 2 << "/a/b.jpg"
                                                          << "b.jpg";
    // The rows from here on leave fileName empty, so the test only checks that a single file was
    // written directly inside the row folder.
    QTest::newRow("title climbing out") << "../../x"
                                        << "9" << true << 0 << "/a/b.jpg"
                                        << "";
    QTest::newRow("title with a separator") << "a/b"
                                            << "9" << true << 0 << "/a/b.jpg"
                                            << "";
    QTest::newRow("title with a drive") << "C:\\x"
                                        << "9" << true << 0 << "/a/b.jpg"
                                        << "";
    QTest::newRow("price climbing out") << "abc"
                                        << "/../../9" << true << 0 << "/a/b.jpg"
                                        << "";
    QTest::newRow("300-character title") << QString(300, u'旗') << "9" << true << 0 << "/a/b.jpg"
                                         << "";
}

void TestPictureDownload::fileNames()
{
    QFETCH(QString, title);
    QFETCH(QString, price);
    QFETCH(bool, titleWithPrice);
    QFETCH(int, source);
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    DownloadFixture f;
    // The option is read from the window, not from the config.
    f.window.optionTitleWithPrice = titleWithPrice;
    const QString address = f.address(path);
    const QString details = QStringLiteral("<p><img src=\"%1\"></p>").arg(address);
    const quint64 key = f.addRow(title, details, price);

    const PictureDownloadSummary summary = f.run(DataSource(source));
    QCOMPARE(summary.saved, 1);
    QCOMPARE(summary.failed, 0);

    // One file, directly in the row's folder inside the chosen folder.
    const QString rowFolder = picturenames::rowFolder(f.scratch.path(), title);
    const QStringList files = filesBelow(f.scratch.path());
    QCOMPARE(files.size(), 1);
    const QString saved = f.scratch.filePath(files.first());
    // The saved file must sit directly in the row folder, not in a subfolder and not outside it.
    QCOMPARE(QFileInfo(saved).absolutePath(), rowFolder);
    if (!fileName.isEmpty())
        QCOMPARE(QFileInfo(saved).fileName(), fileName);
    // With no watermark, the saved bytes equal what the server sent.
    QCOMPARE(readTestFile(saved), f.png);

    const QString local = localAddress(saved);
    QVERIFY(local.startsWith(u"file:///"));
    // The edited description is the original text with only the remote address swapped for the
    // local file URL.
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColEditedDescription),
             QStringLiteral("<p><img src=\"%1\"></p>").arg(local));
    QVERIFY(f.window.events().contains(
        QStringLiteral("log 下载图片《%1》：保存1张，失败0张").arg(title)));
}

void TestPictureDownload::failedPicturesLinksAndRepeats()
{
    DownloadFixture f;
    const QString good = f.address("/a/b.jpg");
    const QString gone = f.address("/gone.jpg"); // the server answers 404 with an HTML page
    // Good appears three times (one href and two img src), gone once, plus a "#" link and a
    // scheme-less img.
    const QString details = QStringLiteral("<a href=\"%1\"><img src=\"%1\"></a><img src=\"%2\">"
                                           "<a href=\"#\"><font color=\"#ff0000\">红</font></a>"
                                           "<img src=\"//img.example/x.jpg\"><img src=\"%1\">")
                                .arg(good, gone);
    const quint64 key = f.addRow(QStringLiteral("abc"), details);

    const PictureDownloadSummary summary = f.run();
    QCOMPARE(summary.rows, 1);
    // The repeated address (the link's included) is fetched once per occurrence; the error page
    // is not saved.
    QCOMPARE(summary.saved, 3);
    // The scheme-less picture is requested nowhere and counts as neither saved nor failed: 3 saved
    // and 1 failed.
    QCOMPARE(summary.failed, 1);
    // Three requests, one per occurrence of the good address, so repeats are not merged.
    QCOMPARE(f.server.requestCount("/a/b.jpg"), 3);
    const QString rowFolder = picturenames::rowFolder(f.scratch.path(), QStringLiteral("abc"));
    // Only one file results, because all three saves name the same b.jpg.
    QCOMPARE(
        filesBelow(f.scratch.path()),
        QStringList{QDir(f.scratch.path()).relativeFilePath(rowFolder + QStringLiteral("/b.jpg"))});

    // Links emptied, the colour's "#" kept, the failed and the scheme-less pictures remote.
    const QString local = localAddress(rowFolder + QStringLiteral("/b.jpg"));
    // Both hrefs become empty, including the one that pointed at a picture that was saved. The
    // font colour's "#" is left untouched.
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColEditedDescription),
             QStringLiteral("<a href=\"\"><img src=\"%1\"></a><img src=\"%2\">"
                            "<a href=\"\"><font color=\"#ff0000\">红</font></a>"
                            "<img src=\"//img.example/x.jpg\"><img src=\"%1\">")
                 .arg(local, gone));
    QVERIFY(f.window.events().contains(QStringLiteral("log 下载图片《abc》：保存3张，失败1张")));
}

void TestPictureDownload::watermarkedPictureIsJpeg()
{
    DownloadFixture f;
    f.addRow(QStringLiteral("abc"), QStringLiteral("<img src=\"%1\">").arg(f.address("/a/c.png")),
             {}, QStringLiteral("旗舰店"));
    QCOMPARE(f.run().saved, 1);
    QFile saved(picturenames::rowFolder(f.scratch.path(), QStringLiteral("abc")) + "/c.png");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // QImageReader detects the format from the content, so the file keeps its .png name and the
    // server sent PNG bytes, yet the content is JPEG once watermarked.
    QCOMPARE(QImageReader(&saved).format(), QByteArray("jpeg"));
}

void TestPictureDownload::editedDetailsAreTheSource()
{
    DownloadFixture f;
    const quint64 key = f.addRow(QStringLiteral("abc"),
                                 QStringLiteral("<img src=\"%1\">").arg(f.address("/a/c.png")));
    const QString edited =
        QStringLiteral("<p>用户改过</p><img src=\"%1\">").arg(f.address("/a/b.jpg"));
    // An edited description set before the run becomes the source: only its picture is fetched,
    // and only this column is rewritten.
    f.table.setCellOfKey(key, ItemTable::ColEditedDescription, edited);

    QCOMPARE(f.run().saved, 1);
    // The picture named in the untouched original description is never requested.
    QCOMPARE(f.server.requestCount("/a/c.png"), 0);
    const QString saved =
        picturenames::rowFolder(f.scratch.path(), QStringLiteral("abc")) + "/b.jpg";
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColEditedDescription),
             QStringLiteral("<p>用户改过</p><img src=\"%1\">").arg(localAddress(saved)));
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColDescription),
             QStringLiteral("<img src=\"%1\">").arg(f.address("/a/c.png")));
}

void TestPictureDownload::rowDeletedWhileItsPicturesDownload()
{
    DownloadFixture f;
    f.serveSlowPicture();
    const quint64 first = f.addRow(QStringLiteral("first"),
                                   QStringLiteral("<img src=\"%1\">").arg(f.address("/a/b.jpg")));
    f.addRow(QStringLiteral("deleted"),
             QStringLiteral("<img src=\"%1\">").arg(f.address("/slow/s.jpg")));
    const quint64 third = f.addRow(QStringLiteral("third"),
                                   QStringLiteral("<img src=\"%1\">").arg(f.address("/a/c.png")));

    // Three workers let all three rows download at once, so the middle row is still in flight when
    // it is removed.
    PictureDownload download(f.table, f.window, f.config, 3);
    QVERIFY(download.start(f.scratch.path(), DataSource::TaoBao));
    // Waits until the slow picture has been requested, so the row is removed mid-download.
    QTRY_VERIFY(f.server.requestCount("/slow/s.jpg") > 0);
    // Data rows are numbered from 1, so row 2 is the "deleted" row. Two data rows remain, and
    // rowCount reports 3.
    f.table.removeRow(2);
    QVERIFY(download.waitForFinished(30000));

    // The rows that moved keep their own local details; the deleted row's text went nowhere.
    QCOMPARE(f.table.rowCount(), 3);
    QVERIFY(f.table.cellOfKey(first, ItemTable::ColEditedDescription).contains(u"/b.jpg\""));
    // The third row moved up to row 2, and its key still finds it and its own local address.
    QVERIFY(f.table.cellOfKey(third, ItemTable::ColEditedDescription).contains(u"/c.png\""));
    // The deleted row's local address must not have been written into whichever row took its
    // place.
    for (int row = 1; row < f.table.rowCount(); ++row)
        QVERIFY(!f.table.cell(ItemTable::ColEditedDescription, row).contains(u"s.jpg"));
}

void TestPictureDownload::detailsSavedDuringTheDownloadAreKept_data()
{
    QTest::addColumn<QString>("editedBefore");
    // Covers both an empty edited column and one already edited before the run.
    QTest::newRow("never edited before") << QString();
    QTest::newRow("edited before") << QStringLiteral("<p>早先改过</p>");
}

void TestPictureDownload::detailsSavedDuringTheDownloadAreKept()
{
    QFETCH(QString, editedBefore);
    DownloadFixture f;
    f.serveSlowPicture();
    const QString details = QStringLiteral("<img src=\"%1\">").arg(f.address("/slow/s.jpg"));
    const quint64 key = f.addRow(QStringLiteral("abc"), details);
    if (!editedBefore.isEmpty())
        f.table.setCellOfKey(key, ItemTable::ColEditedDescription, editedBefore + details);

    // A single worker means the slow picture is the only download running.
    PictureDownload download(f.table, f.window, f.config, 1);
    QSignalSpy finished(&download, &PictureDownload::finished);
    QVERIFY(download.start(f.scratch.path(), DataSource::TaoBao));
    QTRY_VERIFY(f.server.requestCount("/slow/s.jpg") > 0);
    // The user saves the row in the editor while its picture is on the way.
    const QString saved = QStringLiteral("<p>下载时保存的</p>") + details;
    // setCellOfKey returns true when the key still names a row.
    QVERIFY(f.table.setCellOfKey(key, ItemTable::ColEditedDescription, saved));
    QVERIFY(download.waitForFinished(30000));

    // The user's save is kept exactly; the download must not overwrite it with local addresses.
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColEditedDescription), saved);
    // The picture is still saved to disk even though the description was left alone.
    QCOMPARE(finished.first().first().value<PictureDownloadSummary>().saved, 1);
    QVERIFY2(f.window.events().contains(
                 QStringLiteral("log 下载图片《abc》：保存1张，失败0张；描述在下载时被修改过，"
                                "未换成本地图片")),
             qPrintable(f.window.events().join(u'\n')));
}

void TestPictureDownload::errorEndsOnlyItsRowReported()
{
    DownloadFixture f;
    const quint64 failing = f.addRow(QStringLiteral("failing"),
                                     QStringLiteral("<img src=\"%1\">").arg(f.address("/a/b.jpg")));
    const quint64 other = f.addRow(QStringLiteral("other"),
                                   QStringLiteral("<img src=\"%1\">").arg(f.address("/a/c.png")));
    // Something the worker did not expect, raised on its own thread as it writes one row.
    const int failingRow = f.table.rowOfKey(failing);
    // A direct connection runs the lambda on the thread that emits cellChanged, so the exception
    // unwinds into the worker writing that row.
    QObject::connect(
        &f.table, &ItemTable::cellChanged, &f.table,
        [failingRow](int col, int row) {
            if (col == ItemTable::ColEditedDescription && row == failingRow)
                throw std::runtime_error("disk gone");
        },
        Qt::DirectConnection);

    // Both pictures are still counted as saved: the throw comes only when the failing row's edited
    // description is written.
    QCOMPARE(f.run().saved, 2);
    // The log reports the exception's message.
    QVERIFY2(f.window.events().contains(QStringLiteral("log 下载图片意外中止（disk gone）")),
             qPrintable(f.window.events().join(u'\n')));
    // The other row still gets its local address.
    QVERIFY(f.table.cellOfKey(other, ItemTable::ColEditedDescription).contains(u"/c.png\""));
}

void TestPictureDownload::poolBoundsConnections()
{
    DownloadFixture f;
    f.workers = 4;
    constexpr int kRows = 50;
    for (int i = 0; i < kRows; ++i) {
        market::Route picture;
        picture.contentType = "image/png";
        // Each picture has its own width, so the 50 files differ.
        picture.body = encodedPicture(QSize(10 + i, 48), QColor(200, 40, 40, 180));
        // The 30 ms delay makes requests overlap, which lets the server's peak of concurrent
        // requests reflect the pool.
        picture.delayMs = 30;
        f.server.route(QStringLiteral("/p/%1.png").arg(i), picture);
        f.addRow(
            QStringLiteral("item %1").arg(i),
            QStringLiteral("<img src=\"%1\">").arg(f.address(QStringLiteral("/p/%1.png").arg(i))));
    }
    PictureDownload download(f.table, f.window, f.config, f.workers);
    QSignalSpy progress(&download, &PictureDownload::progress);
    QVERIFY(download.start(f.scratch.path(), DataSource::TaoBao));
    // One download at a time.
    QVERIFY(!download.start(f.scratch.path(), DataSource::TaoBao));
    QVERIFY(download.waitForFinished(60000));

    // The peak of simultaneous requests never exceeds the worker count, 4.
    QVERIFY2(f.server.mostRequestsAtOnce() <= f.workers,
             qPrintable(QString::number(f.server.mostRequestsAtOnce())));
    // A peak of at least 2 shows that the workers really ran in parallel.
    QVERIFY(f.server.mostRequestsAtOnce() >= 2);
    QCOMPARE(filesBelow(f.scratch.path()).size(), kRows);
    for (int row = 1; row <= kRows; ++row)
        QVERIFY(f.table.cell(ItemTable::ColEditedDescription, row).contains(u"file:///"));
    // The first progress signal reports 0, 0, 50 before any row is done, and the last reports 50,
    // 0, 50; no row fails here, so the middle value stays 0.
    QCOMPARE(progress.first(), (QVariantList{0, 0, kRows}));
    QCOMPARE(progress.last(), (QVariantList{kRows, 0, kRows}));
    const QStringList events = f.window.events();
    // The window is set busy and Button10's caption changed first; at the end the caption is
    // restored and the window set idle.
    QCOMPARE(events.first(), QStringLiteral("busy"));
    QCOMPARE(events.at(1), QStringLiteral("caption Button10 下载中.."));
    QCOMPARE(events.at(events.size() - 2), QStringLiteral("caption Button10 下载图片"));
    QCOMPARE(events.last(), QStringLiteral("idle"));
}

void TestPictureDownload::noSelectedRow()
{
    DownloadFixture f;
    const quint64 key = f.addRow(QStringLiteral("abc"),
                                 QStringLiteral("<img src=\"%1\">").arg(f.address("/a/b.jpg")));
    // Rows are numbered from 1, so this deselects the only data row.
    f.table.setRowSelected(1, false);
    const PictureDownloadSummary summary = f.run();
    QCOMPARE(summary.rows, 0);
    // Even with nothing to download, the window still goes busy and idle and the caption is set
    // and restored.
    QCOMPARE(f.window.events(), (QStringList{"busy", "caption Button10 下载中..",
                                             "caption Button10 下载图片", "idle"}));
    QCOMPARE(f.server.requests().size(), 0);
    // The edited column stays empty, so nothing was written for the unselected row.
    QCOMPARE(f.table.cellOfKey(key, ItemTable::ColEditedDescription), QString());
}

void TestPictureDownload::shutdownStopsWorkers()
{
    DownloadFixture f;
    market::Route late;
    late.contentType = "image/png";
    late.body = f.png;
    late.delayMs = 20000;
    f.server.route("/late.jpg", late);
    for (int i = 0; i < 6; ++i)
        f.addRow(QStringLiteral("item %1").arg(i),
                 QStringLiteral("<img src=\"%1\">").arg(f.address("/late.jpg")));
    // Two workers, so exactly two of the six rows start.
    PictureDownload download(f.table, f.window, f.config, 2);
    QVERIFY(download.start(f.scratch.path(), DataSource::TaoBao));
    // Waits until both workers are blocked on the 20000 ms response.
    QTRY_COMPARE(f.server.requestCount("/late.jpg"), 2);

    QElapsedTimer stopping;
    stopping.start();
    // stopWorkers must return true well under 5 s, far sooner than the 20 s response, so the
    // in-flight requests are cut off rather than awaited.
    QVERIFY(download.stopWorkers(10000));
    QVERIFY(stopping.elapsed() < 5000);
    // No further row was started, and the interrupted rows were left as they were.
    QCOMPARE(f.server.requestCount("/late.jpg"), 2);
    for (int row = 1; row < f.table.rowCount(); ++row)
        QCOMPARE(f.table.cell(ItemTable::ColEditedDescription, row), QString());
    // The download still reports finished after its workers were stopped.
    QVERIFY(download.waitForFinished(5000));
}

void TestPictureDownload::sameFileWaitsForItsWriter()
{
    // Two rows with the same title and picture address name the same file.
    PictureJobs jobs({});
    // The main thread holds b.jpg, so the FileClaim on the other thread must block until it is
    // released.
    jobs.claimFile(QStringLiteral("/pics/ROW/b.jpg"));
    std::atomic<bool> secondHasIt = false;
    QFuture<void> second = QtConcurrent::run([&] {
        const FileClaim claim(jobs, QStringLiteral("/pics/ROW/b.jpg"));
        secondHasIt = true;
    });
    // Another file is free meanwhile.
    {
        const FileClaim other(jobs, QStringLiteral("/pics/ROW/c.jpg"));
    }
    // Gives the second thread 100 ms to run. If it has still not set the flag, it is waiting on
    // the held file.
    QTest::qWait(100);
    QVERIFY(!secondHasIt);
    // Releasing b.jpg lets the waiting claim go through, and the flag is set before the thread
    // finishes.
    jobs.releaseFile(QStringLiteral("/pics/ROW/b.jpg"));
    second.waitForFinished();
    QVERIFY(secondHasIt);
}

QTEST_MAIN(TestPictureDownload)
#include "test_picturedownload.moc"
