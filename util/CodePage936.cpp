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
