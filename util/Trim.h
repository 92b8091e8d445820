// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Removes every character of code 32 or below from both ends of a text.
QString trimText(const QString &text);
