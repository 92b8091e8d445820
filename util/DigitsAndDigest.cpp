// SPDX-License-Identifier: MIT
#include "util/DigitsAndDigest.h"

#include "util/CodePage936.h"

#include <QCryptographicHash>

QString md5HexOfText(const QString &text)
{
    // The GBK bytes are hashed, not UTF-8; characters GBK cannot hold become "?" first, so texts
    // differing only in them share a digest.
    const QByteArray digest =
        QCryptographicHash::hash(toCodePage936(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex()).toUpper();
}

bool isAllDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digitsToInt(const QString &text, int defaultValue)
{
    // Empty text and signs are refused up front; toInt's ok catches overflow, e.g. "3000000000"
    // gives the default.
    if (text.isEmpty() || !isAllDigits(text))
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}
