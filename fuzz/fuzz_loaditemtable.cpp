// SPDX-License-Identifier: MIT
// The item table restore on any file: the first byte chooses whether the rest is the file itself
// or the plain text inside it (enciphered here, so that the JSON reading is reached). A restore
// either leaves the table as it was or gives it at least the header and one row and the fixed
// columns.
#include "harvest/ItemTable.h"
#include "storage/AES.h"
#include "storage/ItemTableFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QByteArray file = data[0] % 2 ? rest : encipherBytes(rest, "qvtm", 0);

    ItemTable table;
    const QList<QStringList> before = table.snapshot();
    if (restoreItemTable(table, file)) {
        if (table.rowCount() < 2 || table.colCount() < ItemTable::FixedColumns)
            abort();
    } else if (table.snapshot() != before) {
        abort();
    }
    return 0;
}
