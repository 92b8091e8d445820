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
    if (!dataSourceOfIndex(int(settings.dataSource)) || !linkKindOfIndex(int(settings.linkKind)))
        abort();

    IniFile ini = IniFile::fromBytes(bytes);
    ini.setValue(QStringLiteral("select"), QStringLiteral("shoptype"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("select"), QStringLiteral("picstr"), QStringLiteral("水印"));
    const Settings written = parseSettings(ini.toBytes());
    if (written.dataSource != DataSource::PaiPai || written.watermark != QStringLiteral("水印"))
        abort();
    return 0;
}
