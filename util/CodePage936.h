// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK): the 8-bit text of the program's own enciphered files, of the settings
// file and of the texts that md5HexOfText digests. Characters GBK cannot hold become "?".
QByteArray toCodePage936(const QString &text);
QString fromCodePage936(const QByteArray &bytes);
// Text of unknown character set from outside (a page without a declared charset, a file
// without a byte-order mark): UTF-8 when the bytes are valid UTF-8, otherwise code page 936.
QString fromUtf8OrCodePage936(const QByteArray &bytes);
