// SPDX-License-Identifier: MIT
// The link list restore on any file: the first byte chooses whether the rest is the file itself
// or the plain text inside it (enciphered here, so that the comma text reading is reached). A
// failed restore leaves the list as it was.
#include "crawl/LinkList.h"
#include "storage/AES.h"
#include "storage/LinkListFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QByteArray file = data[0] % 2 ? rest : encipherBytes(rest, "vorn", 0);

    LinkList links;
    links.replaceAll({QStringLiteral("kept")});
    if (!restoreLinkList(links, file).ok() && links.entries() != QStringList{"kept"})
        abort();
    return 0;
}
