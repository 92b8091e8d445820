// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK): the 8-bit text of the program's own enciphered files, of the settings
// file and of the texts that md5HexOfText digests. Characters GBK cannot hold become "?".
QByteArray toCodePage936(const QString &text);
QString fromCodePage936(const QByteArray &bytes);
