// SPDX-License-Identifier: MIT
#pragma once

#include "update/UpdateManifest.h"

#include <QByteArrayView>
#include <QString>

// The verdict on a downloaded release file, checked in this order.
enum class ReleaseVerdict
{
    Verified,
    WrongSize,    // not the announced number of bytes: cut off, or more than announced
    WrongSha256,  // not the announced contents
    BadSignature, // the announced contents, but not signed by the holder of the release key
    UnusableKey,  // the configured public key is not an Ed25519 key
};

// Checks the file against what the manifest announces and its Ed25519 signature against
// publicKeyBase64, the 32 bytes of the release key's public half in base64. Only a Verified
// file may be installed.
ReleaseVerdict verifyRelease(QByteArrayView file, const UpdateManifest &manifest,
                             const QString &publicKeyBase64);
