// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Decodes a fetched page: by the charset its Content-Type declares; without one (or with a
// name no converter knows), by a charset named in a <meta> tag of the page's first few
// kilobytes; else as UTF-8 when the bytes are valid UTF-8, else as code page 936 (GBK), the
// encoding of the marketplaces' older pages. GB2312 is read as GBK, which contains it.
QString decodeTextBody(const QByteArray &body, const QByteArray &contentType);

// The charset parameter of a Content-Type value, lower case, without quotes; empty when absent.
QByteArray charsetOfContentType(const QByteArray &contentType);
