// SPDX-License-Identifier: MIT
#include "pictures/PictureFile.h"
#include "pictures/PictureNames.h"
#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"
#include "util/Config.h"
#include "util/DigitsAndDigest.h"
#include "web/WebClient.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QByteArray pngPicture()
{
    return encodedPicture(QSize(120, 90), QColor(30, 120, 200, 128));
}

// A QVERIFY or QCOMPARE failing here only returns from this helper, so the calling test carries on
// with a missing or short fixture file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry of the folder, temporary files included.
QStringList entries(const QString &folder)
{
    // Hidden makes dot-prefixed names count on Unix, and NoDotAndDotDot keeps "." and ".." out, so
    // an empty folder lists as an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Exercises writePictureFile, which writes given bytes and optionally stamps them, and
// savePictureFile, which fetches an address through WebClient and then writes it. Most tests end
// by listing the folder, which proves that no stray file and no temporary file was left behind.
class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void failureKeepsEarlierFile_data();
    void failureKeepsEarlierFile();
    void refusesNamesOutsideTheFolder_data();
    void refusesNamesOutsideTheFolder();
    void folderThatCannotBeCreated();
    void longestNameIsWritable();
    void concurrentWritersLeaveOneWholePicture();
    void savesFetchedPicture_data();
    void savesFetchedPicture();
    void failedFetchSavesNothing_data();
    void failedFetchSavesNothing();

private:
    // Both fetch tests share this config, so the oversized route can be sized from the same
    // pictureBytes limit the client is given.
    Config webConfig() const;
};

Config TestPictureFile::webConfig() const
{
    Config config = Config::defaults();
    config.timeouts = {2000, 2000, 2000, 2000};
    // The huge route in failedFetchSavesNothing serves pictureBytes + 1, that is 100001 bytes, one
    // over this limit.
    config.bodyLimits.pictureBytes = 100000;
    return config;
}

void TestPictureFile::writes_data()
{
    QTest::addColumn<QString>("watermark");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("no watermark: bytes unchanged") << "" << QByteArray("png");
    // A stamped picture is expected as JPEG even though the name ends in .png, so the check reads
    // the format from the content, not the extension.
    QTest::newRow("watermark: jpeg under a .png name") << "旗舰店" << QByteArray("jpeg");
}

void TestPictureFile::writes()
{
    QFETCH(QString, watermark);
    QFETCH(QByteArray, format);
    QTemporaryDir scratch;
    // The row folder does not exist yet; an earlier file of the same name is replaced.
    const QString folder = scratch.filePath("ROW");
    // The first write both creates the missing ROW folder and leaves a file to be replaced. It
    // succeeds although "earlier" is no picture, because with no watermark the bytes are stored
    // undecoded.
    const PictureFileResult first = writePictureFile(folder, "b.png", "earlier", "");
    QVERIFY2(first.ok(), qPrintable(first.error));

    const QByteArray png = pngPicture();
    const PictureFileResult result = writePictureFile(folder, "b.png", png, watermark);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, folder + "/b.png");
    const QByteArray written = readTestFile(result.path);
    // Only an unstamped write can match byte for byte; a stamped one is checked by format alone.
    if (watermark.isEmpty())
        QCOMPARE(written, png);
    // QBuffer takes a non-const pointer, and QImageReader only reads through it, so written is not
    // changed.
    QBuffer buffer(const_cast<QByteArray *>(&written));
    QCOMPARE(QImageReader(&buffer).format(), format);
    // A single entry shows the earlier b.png was replaced and no temporary file stayed.
    QCOMPARE(entries(folder), QStringList{"b.png"});
}

void TestPictureFile::failureKeepsEarlierFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("watermark");
    // Both rows carry a watermark, so the bytes must decode; neither HTML nor an empty answer
    // does, so each write fails.
    QTest::newRow("html error page, stamped") << QByteArray("<html>404 Not Found</html>") << "店";
    QTest::newRow("empty answer, stamped") << QByteArray() << "店";
}

void TestPictureFile::failureKeepsEarlierFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, watermark);
    QTemporaryDir scratch;
    const QString folder = scratch.path();
    writeFile(scratch.filePath("b.jpg"), "earlier picture");
    // A failed write over an existing name must keep its content, and one under a new name must
    // create nothing.
    QVERIFY(!writePictureFile(folder, "b.jpg", bytes, watermark).ok());
    QVERIFY(!writePictureFile(folder, "new.jpg", bytes, watermark).ok());
    QCOMPARE(readTestFile(scratch.filePath("b.jpg")), QByteArray("earlier picture"));
    QCOMPARE(entries(folder), QStringList{"b.jpg"});
}

void TestPictureFile::refusesNamesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("fileName");
    // Each name would climb out of the folder, reach into a subfolder, name the folder itself, or
    // be empty.
    QTest::newRow("parent") << "../x.jpg";
    QTest::newRow("two levels up") << "../../x.jpg";
    QTest::newRow("subfolder") << "a/b.jpg";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("empty") << "";
}

void TestPictureFile::refusesNamesOutsideTheFolder()
{
    QFETCH(QString, fileName);
    QTemporaryDir scratch;
    // Two nested levels mean a write escaping one or two levels up would land in pics or scratch
    // and show in the listings below.
    const QString folder = scratch.filePath("pics/ROW");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!writePictureFile(folder, fileName, pngPicture(), "").ok());
    QCOMPARE(entries(scratch.path()), QStringList{"pics"});
    QCOMPARE(entries(scratch.filePath("pics")), QStringList{"ROW"});
    QCOMPARE(entries(folder), QStringList{});
}

void TestPictureFile::folderThatCannotBeCreated()
{
    QTemporaryDir scratch;
    // A file stands where the folder should be; the parent of a folder is not created either.
    writeFile(scratch.filePath("ROW"), "not a folder");
    QVERIFY(!writePictureFile(scratch.filePath("ROW"), "b.png", pngPicture(), "").ok());
    // Here ROW's parent a is missing; the call must fail rather than create both levels, unlike
    // the single missing level accepted in writes.
    QVERIFY(!writePictureFile(scratch.filePath("a/ROW"), "b.png", pngPicture(), "").ok());
    QCOMPARE(entries(scratch.path()), QStringList{"ROW"});
}

void TestPictureFile::longestNameIsWritable()
{
    // The temporary file beside the target has a longer name than the target itself.
    QTemporaryDir scratch;
    // A 300-character title makes pictureFileName return a name cut to the longest length it
    // allows; the watermark also exercises the stamping path.
    const QString name =
        picturenames::pictureFileName("http://h/b.jpg", QString(300, u'旗'), "99.00", 12);
    const PictureFileResult result = writePictureFile(scratch.path(), name, pngPicture(), "店");
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Success plus a single entry show that the longer temporary name still fitted and was cleaned
    // up.
    QCOMPARE(entries(scratch.path()), QStringList{name});
}

void TestPictureFile::concurrentWritersLeaveOneWholePicture()
{
    // Two rows with the same title and picture address write the same file.
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("ROW");
    QList<QByteArray> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.append(QByteArray(200000 + i, char('a' + i)));
    QList<QFuture<void>> writers;
    for (const QByteArray &picture : pictures) {
        // folder is captured by reference, which stays valid because every future is waited for
        // before the test returns; picture is copied per writer.
        writers.append(QtConcurrent::run([&folder, picture] {
            for (int round = 0; round < 20; ++round)
                QVERIFY(writePictureFile(folder, "b.jpg", picture, "").ok());
        }));
    }
    for (QFuture<void> &writer : writers)
        writer.waitForFinished();
    // contains() holds only if the final file equals one writer's picture in full; whichever
    // writer finished last wins.
    QVERIFY(pictures.contains(readTestFile(folder + "/b.jpg")));
    QCOMPARE(entries(folder), QStringList{"b.jpg"});
}

void TestPictureFile::savesFetchedPicture_data()
{
    QTest::addColumn<QString>("watermark");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("no watermark: the png as served") << "" << QByteArray("png");
    // The .tbi name carries no picture ending, so the saved format must come from the fetched or
    // stamped bytes.
    QTest::newRow("watermark: a jpeg under the .tbi name") << "旗舰店" << QByteArray("jpeg");
}

void TestPictureFile::savesFetchedPicture()
{
    QFETCH(QString, watermark);
    QFETCH(QByteArray, format);
    market::MarketServer server;
    QVERIFY(server.start());
    market::Route picture;
    picture.contentType = "image/png";
    picture.body = pngPicture();
    server.route("/img/b.png", picture);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("QRD_1");
    const QString address = server.url("/img/b.png");
    // The name is the lowercased md5HexOfText of the address plus ".tbi", so it does not depend on
    // the server's port.
    const QString name = md5HexOfText(address).toLower() + ".tbi";
    WebClient client(webConfig());

    // The folder is made by the first picture, and again by a later one after it was removed.
    for (int round = 0; round < 2; ++round) {
        // removeRecursively returns true when the folder is already missing, so the first round
        // starts without QRD_1.
        QVERIFY(QDir(folder).removeRecursively());
        const PictureFileResult result = savePictureFile(client, folder, name, address, watermark);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.path, folder + u'/' + name);
        const QByteArray written = readTestFile(result.path);
        // Unstamped, the file must equal the served body exactly; stamped, only the format below
        // is checked.
        if (watermark.isEmpty())
            QCOMPARE(written, picture.body);
        QBuffer buffer(const_cast<QByteArray *>(&written));
        QCOMPARE(QImageReader(&buffer).format(), format);
        QCOMPARE(entries(folder), QStringList{name});
    }
}

// Rows with a path are served by the local server, and their address is filled in later; rows with
// an address never reach it.
void TestPictureFile::failedFetchSavesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::newRow("error page (404)") << "/gone.jpg"
                                      << "";
    // The body is a real picture, so the failure expected here must come from the 500 status
    // alone.
    QTest::newRow("server error with picture bytes (500)") << "/error.png"
                                                           << "";
    QTest::newRow("body over the picture limit") << "/huge.jpg"
                                                 << "";
    QTest::newRow("local file") << ""
                                << "file:///etc/hostname";
    // A scheme-relative address must be refused, just like the file: address above it.
    QTest::newRow("no scheme") << ""
                               << "//127.0.0.1/b.jpg";
}

void TestPictureFile::failedFetchSavesNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    market::MarketServer server;
    QVERIFY(server.start());
    market::Route gone;
    gone.status = 404;
    gone.body = "<html>404 Not Found</html>";
    server.route("/gone.jpg", gone);
    market::Route error;
    error.status = 500;
    error.contentType = "image/png";
    error.body = pngPicture();
    server.route("/error.png", error);
    market::Route huge;
    huge.contentType = "image/jpeg";
    huge.body = QByteArray(webConfig().bodyLimits.pictureBytes + 1, 'j');
    server.route("/huge.jpg", huge);
    // address is a local copy made by QFETCH, so it can be replaced by the server's URL.
    if (address.isEmpty())
        address = server.url(path);

    QTemporaryDir scratch;
    writeFile(scratch.filePath("b.jpg"), "earlier picture");
    WebClient client(webConfig());
    // Each address is tried unstamped and stamped, so the failure cannot depend on the stamping
    // step alone.
    for (const QString &watermark : {QString(), QStringLiteral("店")}) {
        const PictureFileResult result =
            savePictureFile(client, scratch.path(), "b.jpg", address, watermark);
        QVERIFY(!result.ok());
        // The ROW folder does not exist; the listing below shows a failed fetch does not create
        // it.
        QVERIFY(
            !savePictureFile(client, scratch.filePath("ROW"), "b.jpg", address, watermark).ok());
    }
    QCOMPARE(readTestFile(scratch.filePath("b.jpg")), QByteArray("earlier picture"));
    QCOMPARE(entries(scratch.path()), QStringList{"b.jpg"});
}

// QTEST_MAIN builds an application object and then runs each private slot, once per _data row.
QTEST_MAIN(TestPictureFile)
#include "test_picturefile.moc"
