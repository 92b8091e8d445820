// SPDX-License-Identifier: MIT
#include "util/UPublic.h"

#include "util/CodePage936.h"
#include "util/Platform.h"

#include <QCryptographicHash>

QString TextMD5Hex(const QString &text)
{
    // The hash is over the code page 936 bytes, not UTF-16 or UTF-8 bytes, and comes out as 32
    // upper-case digits.
    const QByteArray digest =
        QCryptographicHash::hash(toCodePage936(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex()).toUpper();
}

bool IsDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int DigitsToIntDef(const QString &text, int defaultValue)
{
    // The empty check is needed because IsDigits accepts the empty text. toInt's ok flag then
    // catches overflow, so "99999999999" gives the default while "007" gives 7.
    if (text.isEmpty() || !IsDigits(text))
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool FileInUse(const QString &path)
{
    return platform::fileLockedByOther(path);
}
