// SPDX-License-Identifier: MIT
// The update manifest reader on arbitrary bytes (they come from the network): it must never
// crash or hang, and a manifest it accepts must hold what the update relies on.
#include "update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto manifest = UpdateManifest::parse(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!manifest)
        return 0;
    if (manifest->version.isEmpty())
        abort();
    if (manifest->hasRelease() &&
        (manifest->size <= 0 || manifest->sha256.size() != 32 || manifest->signature.size() != 64 ||
         manifest->fileName.contains(u'/') || manifest->fileName == u".."))
        abort();
    return 0;
}
