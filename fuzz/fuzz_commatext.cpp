// SPDX-License-Identifier: MIT
// The comma text reader on arbitrary text (the saved link list and item table columns come
// back through it from files that may be damaged): it must never crash or hang, and the list
// it reads must come back unchanged through the writer.
#include "util/CommaText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw UTF-16 code units, so that every code (0, blanks, lone surrogates) can occur.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / sizeof(QChar)));
    const QStringList entries = commaTextRead(text);
    if (commaTextRead(commaTextWrite(entries)) != entries)
        abort();
    return 0;
}
