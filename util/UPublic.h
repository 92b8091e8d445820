// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// MD5 of the text's code page 936 bytes as 32 upper-case hexadecimal digits. Names picture
// files and per-item picture folders.
QString TextMD5Hex(const QString &text);

// True when every character is one of "0" to "9"; true for the empty text.
bool IsDigits(const QString &text);

// The text as a 32-bit signed integer when it is all digits and fits; otherwise the default
// (the empty text included).
int DigitsToIntDef(const QString &text, int defaultValue);

// True when a file exists at the path and cannot be opened for exclusive reading and writing;
// false when there is no file or the exclusive open succeeds.
bool FileInUse(const QString &path);
