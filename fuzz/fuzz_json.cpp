// SPDX-License-Identifier: MIT
// The lenient JSON reader on arbitrary text: it must never crash or hang, and whatever it
// reads must come back unchanged through the writer.
#include "util/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<JsonValue> value = readJson(text);
    if (!value)
        return 0;
    const std::optional<JsonValue> again = readJson(writeJson(*value));
    if (!again || !(*again == *value))
        abort();
    return 0;
}
