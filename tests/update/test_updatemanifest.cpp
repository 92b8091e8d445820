// SPDX-License-Identifier: MIT
#include "update/UpdateCheck.h"
#include "update/UpdateManifest.h"
#include "util/Platform.h"

#include <QFile>
#include <QTest>

namespace {

// 64 hex digits mixing lower and upper case, so parsing must accept both cases. They decode to 32
// raw bytes.
const QByteArray kSha256Hex = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

// 64 bytes with values 0 to 63. The wrong-length row keeps only the first 32, showing that the
// length is checked.
QByteArray signatureBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 64; ++i)
        bytes += char(i);
    return bytes;
}

// A manifest announcing a release file, with extra lines put in front of it.
QByteArray releaseManifest(const QByteArray &version, const QByteArray &extraLines = {})
{
    // Keys come in the order version, file, size, sha256, signature, each on a line ending in LF.
    // The signature is carried as base64.
    return extraLines + "version=" + version +
           "\nfile=quorvel\nsize=1234567\nsha256=" + kSha256Hex +
           "\nsignature=" + signatureBytes().toBase64() + "\n";
}

} // namespace

class TestUpdateManifest : public QObject
{
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
    void unreadable_data();
    void unreadable();
    void prompt_data();
    void prompt();
    void bundledSiteAnnouncesRunningVersion();
};

void TestUpdateManifest::readable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("release");

    QTest::newRow("release") << releaseManifest("1.0.0.1") << "1.0.0.1" << true;
    QTest::newRow("version alone") << QByteArray("version=1.0.0.0\n") << "1.0.0.0" << false;
    // A '#' line, an empty line, CR LF endings and blanks around both key and value are all
    // tolerated.
    QTest::newRow("CR LF, comment, blanks around keys and values")
        << QByteArray("# latest\r\n\r\n  version =  2.0.0.0 \r\n") << "2.0.0.0" << false;
    // Unknown keys such as notes are skipped rather than making the manifest unreadable.
    QTest::newRow("a key of a later program is passed over")
        << releaseManifest("1.0.0.1", "notes=faster start\n") << "1.0.0.1" << true;
}

void TestUpdateManifest::readable()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, version);
    QFETCH(bool, release);

    // parse yields an empty result for rejected text; otherwise the manifest is reached through
    // ->.
    const auto manifest = UpdateManifest::parse(text);
    QVERIFY(manifest);
    QCOMPARE(manifest->version, version);
    // hasRelease is expected true only when the release lines are present. A version alone still
    // parses.
    QCOMPARE(manifest->hasRelease(), release);
    if (release) {
        QCOMPARE(manifest->fileName, QStringLiteral("quorvel"));
        QCOMPARE(manifest->size, 1234567);
        // The hex text is stored as raw bytes, whichever letter case it used.
        QCOMPARE(manifest->sha256, QByteArray::fromHex(kSha256Hex));
        QCOMPARE(manifest->signature, signatureBytes());
    }
}

void TestUpdateManifest::unreadable_data()
{
    QTest::addColumn<QByteArray>("text");

    const QByteArray release = releaseManifest("1.0.0.1");
    // The copy is needed because replace changes the array it is called on, and release must stay
    // intact for every row.
    auto replaced = [&](const QByteArray &from, const QByteArray &to) {
        return QByteArray(release).replace(from, to);
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an error page") << QByteArray("<html><body>404 Not Found</body></html>");
    // Without a version, the release lines alone are refused.
    QTest::newRow("no version") << replaced("version=1.0.0.1\n", "");
    QTest::newRow("empty version") << QByteArray("version=\n");
    // A repeated key is refused even though both values are well formed.
    QTest::newRow("version twice") << QByteArray("version=1.0.0.1\nversion=1.0.0.2\n");
    // Release keys are all or nothing: file and size without sha256 and signature fail, whereas a
    // version alone passes.
    QTest::newRow("release file described in part")
        << QByteArray("version=1.0.0.1\nfile=quorvel\nsize=10\n");
    QTest::newRow("size not a number") << replaced("size=1234567", "size=1.2MB");
    QTest::newRow("size zero") << replaced("size=1234567", "size=0");
    QTest::newRow("size negative") << replaced("size=1234567", "size=-1");
    // Twenty nines exceed the largest signed 64-bit value, about 9.2 × 10^18.
    QTest::newRow("size beyond 64 bits") << replaced("size=1234567", "size=99999999999999999999");
    // 62 hex digits give 31 bytes instead of 32.
    QTest::newRow("sha256 cut short") << replaced(kSha256Hex, kSha256Hex.left(62));
    // The length stays at 64 characters, so only the non-hex digits can make this fail.
    QTest::newRow("sha256 not hexadecimal") << replaced(kSha256Hex, "zz" + kSha256Hex.mid(2));
    // '*' lies outside the base64 alphabet.
    QTest::newRow("signature not base64") << replaced("signature=", "signature=*");
    QTest::newRow("signature of the wrong length")
        << replaced(signatureBytes().toBase64(), signatureBytes().left(32).toBase64());
    // A file name carrying a folder, whether by '/' or by '\', is refused.
    QTest::newRow("file in another folder") << replaced("file=quorvel", "file=../quorvel");
    QTest::newRow("file with a Windows folder") << replaced("file=quorvel", "file=bin\\quorvel");
    // A 0xFF byte never occurs in valid UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("version=1.0.0.\xff\n");
}

void TestUpdateManifest::unreadable()
{
    QFETCH(QByteArray, text);
    QVERIFY(!UpdateManifest::parse(text));
}

void TestUpdateManifest::prompt_data()
{
    QTest::addColumn<QByteArray>("manifestText");
    QTest::addColumn<bool>("reportUpToDate");
    QTest::addColumn<UpdateStage>("stage");
    QTest::addColumn<UpdatePrompt::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    const auto idle = UpdateStage::Idle;
    const auto nothing = UpdatePrompt::Kind::Nothing;
    const QString question = QStringLiteral("检测到新版本 '1.0.0.1' 是否更新？");

    // An equal version is reported as up to date only when the user asked. A silent check then
    // yields Nothing with empty text and caption.
    QTest::newRow("up to date, the user's check")
        << releaseManifest("1.0.0.0") << true << idle << UpdatePrompt::Kind::UpToDate
        << "已经是最新版本了！"
        << "提示";
    QTest::newRow("up to date, silent check")
        << releaseManifest("1.0.0.0") << false << idle << nothing << ""
        << "";
    // A different version prompts with the same text and caption whether or not the user asked.
    QTest::newRow("newer version, the user's check")
        << releaseManifest("1.0.0.1") << true << idle << UpdatePrompt::Kind::NewVersion << question
        << "更新提示";
    QTest::newRow("newer version, silent check")
        << releaseManifest("1.0.0.1") << false << idle << UpdatePrompt::Kind::NewVersion << question
        << "更新提示";
    // A lower version is expected to be offered exactly like a higher one.
    QTest::newRow("older version is offered all the same")
        << releaseManifest("0.9.0.0") << true << idle << UpdatePrompt::Kind::NewVersion
        << "检测到新版本 '0.9.0.0' 是否更新？"
        << "更新提示";
    // Text that fails to parse gives no prompt, even when the user asked.
    QTest::newRow("unreadable manifest")
        << QByteArray("version=\n") << true << idle << nothing << ""
        << "";
    // A version without release lines gives no prompt, because hasRelease is false for it.
    QTest::newRow("new version without a release file")
        << QByteArray("version=1.0.0.1\n") << true << idle << nothing << ""
        << "";
    // While downloading, or once a download has completed, no prompt appears whatever the manifest
    // says or who asked.
    QTest::newRow("while a download runs")
        << releaseManifest("1.0.0.1") << false << UpdateStage::Downloading << nothing << ""
        << "";
    QTest::newRow("after a download completed")
        << releaseManifest("1.0.0.1") << true << UpdateStage::Downloaded << nothing << ""
        << "";
}

void TestUpdateManifest::prompt()
{
    QFETCH(QByteArray, manifestText);
    QFETCH(bool, reportUpToDate);
    QFETCH(UpdateStage, stage);
    QFETCH(UpdatePrompt::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, caption);

    const UpdatePrompt prompt = decideUpdatePrompt(
        UpdateManifest::parse(manifestText), QStringLiteral("1.0.0.0"), reportUpToDate, stage);
    QCOMPARE(prompt.kind, kind);
    QCOMPARE(prompt.text, text);
    QCOMPARE(prompt.caption, caption);
}

// A fresh install checks against the site it brings along and must hear that it is current.
void TestUpdateManifest::bundledSiteAnnouncesRunningVersion()
{
    // The path comes from the QUORVEL_SITE_MANIFEST macro, which must expand to a string literal
    // for QStringLiteral to accept it.
    QFile file(QStringLiteral(QUORVEL_SITE_MANIFEST));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const UpdatePrompt prompt = decideUpdatePrompt(
        UpdateManifest::parse(file.readAll()), platform::programVersion(), true, UpdateStage::Idle);
    // Fails if the bundled manifest cannot be read or names a version other than
    // platform::programVersion().
    QCOMPARE(prompt.kind, UpdatePrompt::Kind::UpToDate);
}

QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "test_updatemanifest.moc"
