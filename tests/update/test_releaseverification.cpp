// SPDX-License-Identifier: MIT
#include "tests/support/ReleaseKey.h"
#include "update/ReleaseVerification.h"
#include "util/Config.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// Returns the raw 32-byte digest, not hex text, which is the form the rows pass as the manifest's
// announced SHA-256.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Stands in for a program file: large enough to span many network reads.
QByteArray releaseBytes(char variant)
{
    QByteArray bytes;
    // Because variant is added before masking, releaseBytes('a') and releaseBytes('b') differ by
    // one in every byte. Both have the same 200000-byte length, so only the hash and the signature
    // can tell them apart.
    for (int i = 0; i < 200000; ++i)
        bytes += char((i * 131 + variant) & 0xFF);
    return bytes;
}

} // namespace

class TestReleaseVerification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdict_data();
    void verdict();

private:
    ReleaseKey m_releaseKey;
    ReleaseKey m_otherKey;
};

void TestReleaseVerification::initTestCase()
{
    // Both keys must be usable before any row is built. The "signed by another key" row expects
    // BadSignature, which needs the two keys to differ.
    QVERIFY(m_releaseKey.isValid() && m_otherKey.isValid());
}

void TestReleaseVerification::verdict_data()
{
    QTest::addColumn<QByteArray>("downloaded");
    QTest::addColumn<QByteArray>("announcedSha256");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<ReleaseVerdict>("verdict");

    const QByteArray release = releaseBytes('a');
    const QByteArray other = releaseBytes('b');
    // Only release is ever signed with the release key. Every other row reuses this one signature
    // against a different file or a different key.
    const QByteArray signature = m_releaseKey.sign(release);
    const QString key = m_releaseKey.publicKeyBase64();

    QTest::newRow("good") << release << sha256(release) << signature << key
                          << ReleaseVerdict::Verified;
    // Half of release fails both the size and the hash, yet WrongSize is expected, so the size
    // verdict comes before the hash verdict.
    QTest::newRow("truncated") << release.left(release.size() / 2) << sha256(release) << signature
                               << key << ReleaseVerdict::WrongSize;
    QTest::newRow("more than announced")
        << release + "x" << sha256(release) << signature << key << ReleaseVerdict::WrongSize;
    // other has the announced size but not the announced hash, and the signature does not fit it
    // either. Expecting WrongSha256 shows the hash is judged before the signature.
    QTest::newRow("wrong SHA-256")
        << other << sha256(release) << signature << key << ReleaseVerdict::WrongSha256;
    QTest::newRow("valid SHA-256, signature of another file")
        << other << sha256(other) << signature << key << ReleaseVerdict::BadSignature;
    QTest::newRow("valid SHA-256, signed by another key")
        << release << sha256(release) << m_otherKey.sign(release) << key
        << ReleaseVerdict::BadSignature;
    QTest::newRow("built-in key: nobody can sign for it")
        << release << sha256(release) << signature << Config::defaults().updatePublicKey
        << ReleaseVerdict::BadSignature;
    // Size, hash and signature all fit here, so only the unparsable key can give UnusableKey.
    QTest::newRow("configured key is not a key")
        << release << sha256(release) << signature << "not-a-key" << ReleaseVerdict::UnusableKey;
}

void TestReleaseVerification::verdict()
{
    QFETCH(QByteArray, downloaded);
    QFETCH(QByteArray, announcedSha256);
    QFETCH(QByteArray, signature);
    QFETCH(QString, publicKey);
    QFETCH(ReleaseVerdict, verdict);

    UpdateManifest manifest;
    manifest.version = QStringLiteral("1.0.0.1");
    manifest.fileName = QStringLiteral("quorvel");
    // The announced size is always 200000, the length of release, whatever data the row downloads.
    manifest.size = releaseBytes('a').size();
    manifest.sha256 = announcedSha256;
    manifest.signature = signature;
    QCOMPARE(verifyRelease(downloaded, manifest, publicKey), verdict);
}

QTEST_GUILESS_MAIN(TestReleaseVerification)
#include "test_releaseverification.moc"
