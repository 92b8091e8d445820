// SPDX-License-Identifier: MIT
#include "util/Trim.h"

QString trimText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Each end steps past characters of code 32 or below; a text made only of them meets in the
    // middle and gives the empty text.
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    // With nothing to cut, the argument itself is returned.
    if (first == 0 && last == text.size())
        return text;
    return text.mid(first, last - first);
}
