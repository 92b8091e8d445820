// SPDX-License-Identifier: MIT
#include "util/CodePage936.h"

#include <QStringDecoder>
#include <QStringEncoder>

// ICU's GBK converter substitutes "?" for every character it cannot map, which is the
// conversion the program's files have always had.
QByteArray toCodePage936(const QString &text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString fromCodePage936(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString fromUtf8OrCodePage936(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromCodePage936(bytes);
}
