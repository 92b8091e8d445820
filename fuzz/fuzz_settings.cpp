// SPDX-License-Identifier: MIT
// The settings reader on any file, and the writer's update of it: choices always in range, and
// what the writer puts in is what the reader then finds.
#include "storage/IniFile.h"
#include "storage/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Settings settings = parseSettings(bytes);
    if (settings.dataSource < 0 || settings.dataSource > 2 || settings.linkKind < 0 ||
        settings.linkKind > 2)
        abort();

    IniFile ini = IniFile::fromBytes(bytes);
    ini.setValue(QStringLiteral("select"), QStringLiteral("shoptype"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("select"), QStringLiteral("picstr"), QStringLiteral("水印"));
    const Settings written = parseSettings(ini.toBytes());
    if (written.dataSource != 2 || written.watermark != QStringLiteral("水印"))
        abort();
    return 0;
}
