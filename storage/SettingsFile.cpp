// SPDX-License-Identifier: MIT
// The settings file: section "select" of an INI text in code page 936.
#include "storage/FileIO.h"
#include "storage/IniFile.h"
#include "storage/StateFiles.h"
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
    return ok && index >= 0 && index <= 2 ? index : 0;
}

} // namespace

StateResult WriteSettings(const QString &path, const Settings &settings)
{
    // Other sections and keys of an existing file are kept; an unreadable one is replaced.
    IniFile ini = IniFile::fromBytes(readWholeFile(path).bytes);
    ini.setValue(kSection, kShopType, QString::number(settings.shoptype));
    ini.setValue(kSection, kLinkType, QString::number(settings.linktype));
    ini.setValue(kSection, kLinkText, trimText(settings.linkstr));
    ini.setValue(kSection, kWatermark, trimText(settings.picstr));
    return writeFileAtomically(path, ini.toBytes());
}

Settings ReadSettings(const QString &path)
{
    return parseSettings(readWholeFile(path).bytes);
}

Settings parseSettings(QByteArrayView fileBytes)
{
    const IniFile ini = IniFile::fromBytes(fileBytes);
    Settings settings;
    settings.shoptype = choiceIndex(ini.value(kSection, kShopType));
    settings.linktype = choiceIndex(ini.value(kSection, kLinkType));
    settings.linkstr = ini.value(kSection, kLinkText).value_or(QString());
    settings.picstr = ini.value(kSection, kWatermark).value_or(QString());
    return settings;
}
