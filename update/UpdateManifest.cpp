// SPDX-License-Identifier: MIT
#include "update/UpdateManifest.h"

#include "util/Trim.h"

#include <QSet>
#include <QStringDecoder>

#include <cctype>

namespace {

// A manifest is a handful of short lines; anything much larger is not one.
constexpr qsizetype kMaxManifestBytes = 64 * 1024;
constexpr qsizetype kSha256Bytes = 32;
constexpr qsizetype kEd25519SignatureBytes = 64;

bool hasControlCharacter(const QString &text)
{
    // Codes 0 to 31 and 127 count; any character above 127 passes.
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    }
    return false;
}

// The release file is fetched from the site by this name: it must not reach outside the site's
// folder.
bool isPlainFileName(const QString &name)
{
    // Refuses "." and "..", and any separator of either kind, so "../x" or "a\b" cannot name a
    // file outside the site folder.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !hasControlCharacter(name);
}

std::optional<qint64> readSize(const QString &text)
{
    // Only ASCII digits pass, so signs, spaces and "0x" are refused before toLongLong; a value
    // past qint64 fails ok, and zero fails the size check, so a size is at least 1.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    if (!ok || size <= 0)
        return std::nullopt;
    return size;
}

std::optional<QByteArray> readSha256(const QString &text)
{
    // Exactly 64 characters, each an ASCII hex digit of either case; the code point check keeps
    // characters above 127 away from isxdigit.
    if (text.size() != kSha256Bytes * 2)
        return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() > 127 || !isxdigit(c.unicode()))
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

std::optional<QByteArray> readSignature(const QString &text)
{
    // AbortOnBase64DecodingErrors makes any character outside base64 fail the decoding instead of
    // being skipped; the result must then be exactly 64 bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kEd25519SignatureBytes)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(QByteArrayView text)
{
    // The size is checked before decoding, so an oversized body is never decoded; invalid UTF-8
    // rejects the whole manifest rather than reading part of it.
    if (text.size() > kMaxManifestBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError())
        return std::nullopt;

    UpdateManifest manifest;
    QSet<QString> seen;
    for (const QString &rawLine : decoded.split(u'\n')) {
        const QString line = trimText(rawLine);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The first "=" splits the line, so a value may itself hold "="; a non-comment line
        // without one rejects the whole manifest.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        const QString key = trimText(line.left(equals));
        const QString value = trimText(line.mid(equals + 1));
        // A key given twice leaves in doubt which value the vendor meant.
        if (seen.contains(key))
            return std::nullopt;
        // Unknown keys are recorded too, so an unknown key given twice also rejects the manifest.
        seen.insert(key);

        if (key == u"version") {
            if (hasControlCharacter(value))
                return std::nullopt;
            manifest.version = value;
        } else if (key == u"file") {
            if (!isPlainFileName(value))
                return std::nullopt;
            manifest.fileName = value;
        } else if (key == u"size") {
            const auto size = readSize(value);
            if (!size)
                return std::nullopt;
            manifest.size = *size;
        } else if (key == u"sha256") {
            const auto digest = readSha256(value);
            if (!digest)
                return std::nullopt;
            manifest.sha256 = *digest;
        } else if (key == u"signature") {
            const auto signature = readSignature(value);
            if (!signature)
                return std::nullopt;
            manifest.signature = *signature;
        }
    }

    // "version=" stores an empty value and is refused here, just as a missing version is.
    if (manifest.version.isEmpty())
        return std::nullopt;
    // Each release key present has already passed its own check. Example: file and size without
    // sha256 and signature count 2 and are refused; 0 means version only, 4 a full release.
    const int releaseKeys = int(seen.contains(QStringLiteral("file"))) +
                            int(seen.contains(QStringLiteral("size"))) +
                            int(seen.contains(QStringLiteral("sha256"))) +
                            int(seen.contains(QStringLiteral("signature")));
    if (releaseKeys != 0 && releaseKeys != 4)
        return std::nullopt;
    return manifest;
}
