// SPDX-License-Identifier: MIT
#include "storage/FileIO.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "util/Platform.h"

#include <functional>

namespace {

QString failure(const QString &text, const QString &path, const QString &reason)
{
    return text.arg(QDir::toNativeSeparators(path), reason);
}

const QString kWriteFailed = QStringLiteral("无法写入文件“%1”（%2）");
const QString kReadFailed = QStringLiteral("无法读取文件“%1”（%2）");
const QString kDigestMismatch =
    QStringLiteral("文件“%1”与它的校验文件“%2”不符：内容已被改动或不完整");
const QString kKeepAsideFailed = QStringLiteral("无法将文件“%1”改名保留（%2）");

// beforeReplace runs once the new bytes are complete on disk, just before they replace the file.
StateResult writeReplacing(const QString &path, QByteArrayView bytes,
                           const std::function<void()> &beforeReplace)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile loses a short write that happens while commit() flushes
    // (a full disk) and renames the truncated file over the good one. Written directly, the
    // short count shows here and the earlier file is kept.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {failure(kWriteFailed, path, file.errorString())};
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {failure(kWriteFailed, path, reason)};
    }
    if (beforeReplace)
        beforeReplace();
    if (!file.commit())
        return {failure(kWriteFailed, path, file.errorString())};
    return {};
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The digest file has the form of a sha256sum line, "<64 hex digits>  <name>\n", so that the
// user can check a file by hand.
QByteArray digestLine(QByteArrayView bytes, const QString &path)
{
    return digestOf(bytes) + "  " + QFileInfo(path).fileName().toUtf8() + '\n';
}

} // namespace

QString digestPath(const QString &statePath)
{
    return statePath + kDigestSuffix;
}

StateResult writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    return writeReplacing(path, bytes, {});
}

FileBytes readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(kReadFailed, path, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, failure(kReadFailed, path, file.errorString())};
    return {bytes, {}};
}

StateResult writeStateFile(const QString &path, QByteArrayView bytes)
{
    const QString digest = digestPath(path);
    // The earlier digest goes only once the new bytes are safely beside the file: a write that
    // fails (a full disk) leaves the earlier file and its digest as they were.
    const StateResult written = writeReplacing(path, bytes, [&] { QFile::remove(digest); });
    if (!written.ok())
        return written;
    return writeFileAtomically(digest, digestLine(bytes, path));
}

FileBytes readStateFile(const QString &path)
{
    FileBytes file = readWholeFile(path);
    const QString digest = digestPath(path);
    if (!file.error.isEmpty() || !QFileInfo::exists(digest))
        return file;
    const FileBytes expected = readWholeFile(digest);
    if (!expected.error.isEmpty())
        return {{}, expected.error};
    if (!expected.bytes.startsWith(digestOf(file.bytes)))
        return {{}, failure(kDigestMismatch, path, QDir::toNativeSeparators(digest))};
    return file;
}

KeptAside keepDamagedFileAside(const QString &path, const QDateTime &when)
{
    const QString stem =
        path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(digestPath(aside)); ++n)
        aside = stem + u'-' + QString::number(n);
    QFile file(path);
    if (!file.rename(aside))
        return {{}, failure(kKeepAsideFailed, path, file.errorString())};
    // The digest goes along, as the evidence of what the file held when it was saved; one left
    // behind would only be removed by the next save.
    QFile::rename(digestPath(path), digestPath(aside));
    return {aside, {}};
}
