// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What the vendor site announces about the latest release, in the file "update.txt" of the
// site. One "key=value" per line in UTF-8; blank lines and lines starting with "#" are ignored,
// and so are keys this version of the program does not know:
//
//   version=1.0.0.1
//   file=quorvel
//   size=1234567
//   sha256=<the file's SHA-256, 64 hexadecimal digits>
//   signature=<the file's Ed25519 signature, base64>
//
// The version alone announces that no release file is published: the bundled site announces the
// running version this way. The four keys of the release file come all together or not at all.
struct UpdateManifest
{
    QString version;
    // The release file's name on the vendor site, beside update.txt; a plain name, no folder.
    QString fileName;
    qint64 size = 0;
    QByteArray sha256;    // 32 bytes
    QByteArray signature; // 64 bytes

    bool hasRelease() const { return !fileName.isEmpty(); }

    // The manifest's path relative to the vendor site.
    static QString sitePath() { return QStringLiteral("update.txt"); }
    // The manifest read from the bytes; nothing when they cannot be read whole, when the version
    // is missing or empty, or when the release file is described only in part.
    static std::optional<UpdateManifest> parse(QByteArrayView text);
};
