// SPDX-License-Identifier: MIT
// The settings file: section "select" of an INI text in code page 936.
#include "storage/SettingsFile.h"
#include "storage/FileIO.h"
#include "storage/IniFile.h"
#include "util/Trim.h"

namespace {

const QString kSection = QStringLiteral("select");
const QString kShopType = QStringLiteral("shoptype");
const QString kLinkType = QStringLiteral("linktype");
const QString kLinkText = QStringLiteral("linkstr");
const QString kWatermark = QStringLiteral("picstr");

// Both choices have three entries; anything else read from the file is taken as the first.
int choiceIndex(const std::optional<QString> &text)
{
    bool ok = false;
    const int index = text ? text->toInt(&ok) : 0;
    return ok ? index : -1;
}

} // namespace

StateResult writeSettingsFile(const QString &path, const Settings &settings)
{
    // Other sections and keys of an existing file are kept; an unreadable one is replaced.
    IniFile ini = IniFile::fromBytes(readWholeFile(path).bytes);
    ini.setValue(kSection, kShopType, QString::number(int(settings.dataSource)));
    ini.setValue(kSection, kLinkType, QString::number(int(settings.linkKind)));
    ini.setValue(kSection, kLinkText, trimText(settings.linkText));
    ini.setValue(kSection, kWatermark, trimText(settings.watermark));
    return writeFileAtomically(path, ini.toBytes());
}

Settings readSettingsFile(const QString &path)
{
    return parseSettings(readWholeFile(path).bytes);
}

Settings parseSettings(QByteArrayView fileBytes)
{
    const IniFile ini = IniFile::fromBytes(fileBytes);
    Settings settings;
    settings.dataSource =
        dataSourceOfIndex(choiceIndex(ini.value(kSection, kShopType))).value_or(DataSource::TaoBao);
    settings.linkKind =
        linkKindOfIndex(choiceIndex(ini.value(kSection, kLinkType))).value_or(LinkKind::Item);
    settings.linkText = ini.value(kSection, kLinkText).value_or(QString());
    settings.watermark = ini.value(kSection, kWatermark).value_or(QString());
    return settings;
}
