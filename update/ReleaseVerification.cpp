// SPDX-License-Identifier: MIT
#include "update/ReleaseVerification.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// This is the length of a raw Ed25519 public key.
constexpr qsizetype kEd25519KeyBytes = 32;

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Key publicKeyFromBase64(const QString &base64)
{
    // Surrounding whitespace is dropped first. Any other character outside base64 makes the
    // decoding fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Any other length, such as 31 or 33 bytes, is refused before OpenSSL sees the bytes.
    if (!decoded || decoded.decoded.size() != kEd25519KeyBytes)
        return nullptr;
    // The result is null when OpenSSL rejects the bytes. The KeyFree deleter releases the key when
    // it goes out of scope.
    return Key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(decoded.decoded.data()),
        kEd25519KeyBytes));
}

QByteArray sha256(QByteArrayView bytes)
{
    // The buffer is sized for the largest digest, then cut to the length OpenSSL reports, 32 bytes
    // for SHA-256. The result is empty when hashing fails.
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()),
                   reinterpret_cast<unsigned char *>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1)
        return {};
    digest.resize(length);
    return digest;
}

bool signatureMatches(EVP_PKEY *key, QByteArrayView file, const QByteArray &signature)
{
    // Only a return of 1 counts. EVP_DigestVerify gives 0 for a wrong signature and a negative
    // value on error, and both count as a mismatch. The one-shot call hands over the whole file at
    // once.
    DigestContext context(EVP_MD_CTX_new());
    // Ed25519 signs the message itself: no separate digest is named.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestVerify(
               context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(file.data()),
               size_t(file.size())) == 1;
}

} // namespace

ReleaseVerdict verifyRelease(QByteArrayView file, const UpdateManifest &manifest,
                             const QString &publicKeyBase64)
{
    // The cheap size check runs first, and a manifest without a release fails here as well. The
    // key is read only after the contents match, so an unusable key is reported only for a file
    // with the announced bytes.
    if (!manifest.hasRelease() || file.size() != manifest.size)
        return ReleaseVerdict::WrongSize;
    if (sha256(file) != manifest.sha256)
        return ReleaseVerdict::WrongSha256;
    const Key key = publicKeyFromBase64(publicKeyBase64);
    if (!key)
        return ReleaseVerdict::UnusableKey;
    if (!signatureMatches(key.get(), file, manifest.signature))
        return ReleaseVerdict::BadSignature;
    return ReleaseVerdict::Verified;
}
