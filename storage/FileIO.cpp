// SPDX-License-Identifier: MIT
#include "storage/FileIO.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "util/Platform.h"

namespace {

QString failure(const QString &text, const QString &path, const QString &reason)
{
    return text.arg(QDir::toNativeSeparators(path), reason);
}

const QString kWriteFailed = QStringLiteral("无法写入文件“%1”：%2");
const QString kReadFailed = QStringLiteral("无法读取文件“%1”：%2");

} // namespace

StateResult writeFileAtomically(const QString &path, QByteArrayView bytes)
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
    if (!file.commit())
        return {failure(kWriteFailed, path, file.errorString())};
    return {};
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
