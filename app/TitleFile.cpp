// SPDX-License-Identifier: MIT
#include "app/TitleFile.h"

#include "util/CodePage936.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

// The user reads why in Chinese; the system's own reason follows in brackets.
QString readFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("无法读取标题文件“%1”（%2）").arg(QDir::toNativeSeparators(path), reason);
}

QString decodeText(const QByteArray &bytes)
{
    const std::optional<QStringConverter::Encoding> bom =
        QStringConverter::encodingForData(bytes.left(4));
    if (bom && (*bom == QStringConverter::Utf8 || *bom == QStringConverter::Utf16LE ||
                *bom == QStringConverter::Utf16BE)) {
        // The decoder drops the byte-order mark itself.
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    // Without a byte-order mark: the UTF-8 that Linux editors and current Windows Notepad save,
    // else the GBK of older Windows editors.
    return fromUtf8OrCodePage936(bytes);
}

} // namespace

TitleFile TitleFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, readFailure(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, readFailure(path, file.errorString())};
    return {splitLines(decodeText(bytes)), {}};
}

QStringList TitleFile::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}
