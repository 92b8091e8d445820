// SPDX-License-Identifier: MIT
#include "tests/support/ReleaseKey.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

// Holds the generated key pair, or null when generation failed.
struct ReleaseKey::Impl
{
    EVP_PKEY *key = nullptr;
};

ReleaseKey::ReleaseKey() : d(std::make_unique<Impl>())
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    // If generation fails, the key stays null; isValid reports that, and publicKeyBase64 and sign
    // then return empty results.
    if (context && EVP_PKEY_keygen_init(context.get()) == 1)
        EVP_PKEY_keygen(context.get(), &d->key);
}

ReleaseKey::~ReleaseKey()
{
    // EVP_PKEY_free accepts a null key, so a failed generation needs no separate check.
    EVP_PKEY_free(d->key);
}

bool ReleaseKey::isValid() const
{
    return d->key != nullptr;
}

QString ReleaseKey::publicKeyBase64() const
{
    // An Ed25519 public key is exactly 32 raw bytes.
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (!d->key || EVP_PKEY_get_raw_public_key(
                       d->key, reinterpret_cast<unsigned char *>(raw.data()), &length) != 1)
        return {};
    return QString::fromLatin1(raw.toBase64());
}

QByteArray ReleaseKey::sign(const QByteArray &bytes) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 signs the whole message in one pass, so no digest is named and the one-shot
    // EVP_DigestSign is used; any failing step gives an empty signature.
    if (!d->key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, d->key) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                       size_t(bytes.size())) != 1)
        return {};
    return signature;
}

QByteArray ReleaseKey::manifest(const QByteArray &version, const QByteArray &fileName,
                                const QByteArray &file, const QByteArray &signature) const
{
    // Size is decimal and the hash lowercase hex. An empty signature argument means the file is
    // signed with this key, while a supplied one is written unchanged.
    return "version=" + version + "\nfile=" + fileName +
           "\nsize=" + QByteArray::number(file.size()) +
           "\nsha256=" + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() +
           "\nsignature=" + (signature.isEmpty() ? sign(file) : signature).toBase64() + "\n";
}
