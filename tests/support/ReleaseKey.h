// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// An Ed25519 release key pair made for one test run, so that no private key is ever kept.
class ReleaseKey
{
public:
    ReleaseKey();
    ~ReleaseKey();
    ReleaseKey(const ReleaseKey &) = delete;
    ReleaseKey &operator=(const ReleaseKey &) = delete;

    bool isValid() const;
    // The public half as the configuration holds it: 32 bytes in base64.
    QString publicKeyBase64() const;
    // The 64-byte signature of the bytes.
    QByteArray sign(const QByteArray &bytes) const;
    // A vendor site's update.txt announcing file as release fileName of the version, with this
    // key's signature unless another signature is given.
    QByteArray manifest(const QByteArray &version, const QByteArray &fileName,
                        const QByteArray &file, const QByteArray &signature = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
