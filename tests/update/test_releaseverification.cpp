// SPDX-License-Identifier: MIT
#include "update/ReleaseVerification.h"
#include "util/Config.h"

#include <QCryptographicHash>
#include <QTest>

#include <openssl/evp.h>

#include <memory>

namespace {

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// A release key pair made for this run only.
Key generateKey()
{
    EVP_PKEY *key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (context && EVP_PKEY_keygen_init(context.get()) == 1)
        EVP_PKEY_keygen(context.get(), &key);
    return Key(key);
}

QString publicHalfBase64(EVP_PKEY *key)
{
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (!key || EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(raw.data()),
                                            &length) != 1)
        return {};
    return QString::fromLatin1(raw.toBase64());
}

QByteArray sign(EVP_PKEY *key, const QByteArray &bytes)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                       size_t(bytes.size())) != 1)
        return {};
    return signature;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Stands in for a program file: large enough to span many network reads.
QByteArray releaseBytes(char variant)
{
    QByteArray bytes;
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
    Key m_releaseKey;
    Key m_otherKey;
};

void TestReleaseVerification::initTestCase()
{
    m_releaseKey = generateKey();
    m_otherKey = generateKey();
    QVERIFY(m_releaseKey && m_otherKey);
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
    const QByteArray signature = sign(m_releaseKey.get(), release);
    const QString key = publicHalfBase64(m_releaseKey.get());

    QTest::newRow("good") << release << sha256(release) << signature << key
                          << ReleaseVerdict::Verified;
    QTest::newRow("truncated") << release.left(release.size() / 2) << sha256(release) << signature
                               << key << ReleaseVerdict::WrongSize;
    QTest::newRow("more than announced")
        << release + "x" << sha256(release) << signature << key << ReleaseVerdict::WrongSize;
    QTest::newRow("wrong SHA-256")
        << other << sha256(release) << signature << key << ReleaseVerdict::WrongSha256;
    QTest::newRow("valid SHA-256, signature of another file")
        << other << sha256(other) << signature << key << ReleaseVerdict::BadSignature;
    QTest::newRow("valid SHA-256, signed by another key")
        << release << sha256(release) << sign(m_otherKey.get(), release) << key
        << ReleaseVerdict::BadSignature;
    QTest::newRow("built-in key: nobody can sign for it")
        << release << sha256(release) << signature << Config::defaults().updatePublicKey
        << ReleaseVerdict::BadSignature;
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
    manifest.size = releaseBytes('a').size();
    manifest.sha256 = announcedSha256;
    manifest.signature = signature;
    QCOMPARE(verifyRelease(downloaded, manifest, publicKey), verdict);
}

QTEST_GUILESS_MAIN(TestReleaseVerification)
#include "test_releaseverification.moc"
