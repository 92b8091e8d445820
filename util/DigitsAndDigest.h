// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// MD5 of the text's code page 936 bytes as 32 upper-case hexadecimal digits. Names picture
// files and per-item picture folders.
QString md5HexOfText(const QString &text);

// True when every character is one of "0" to "9"; true for the empty text.
bool isAllDigits(const QString &text);

// The text as a 32-bit signed integer when it is all digits and fits; otherwise the default
// (the empty text included).
int digitsToInt(const QString &text, int defaultValue);
