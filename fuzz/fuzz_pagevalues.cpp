// SPDX-License-Identifier: MIT
// The Taobao item page extraction on arbitrary text (pages come from the network): it must never
// crash or hang, whatever the markers, lists, references and lone surrogates in the page, and no
// value it gives may keep a reference or blank that the extraction removes.
#include "harvest/TaoBaoPageValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Raw UTF-16 code units, so that every code (0, blanks, lone surrogates) can occur.
    const QString page(reinterpret_cast<const QChar *>(data), qsizetype(size / sizeof(QChar)));
    const taobao::PageValues values = taobao::pageValues(page, QStringLiteral("https://"));
    for (const QString &entry : values.properties) {
        if (entry.isEmpty() || entry.front().unicode() <= 32 || entry.back().unicode() <= 32 ||
            entry.front().unicode() == 0xA0 || entry.back().unicode() == 0xA0)
            abort();
    }
    (void)taobao::detailDataAddress(page, QStringLiteral("http://"));
    return 0;
}
