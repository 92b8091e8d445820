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
const QString kSkipPictures = QStringLiteral("skippictures");
const QString kSkipProperties = QStringLiteral("skipproperties");
const QString kTitleWithPrice = QStringLiteral("titlewithprice");

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool flagOf(const std::optional<QString> &text)
{
    // Blanks around the value are dropped, so " 1 " ticks the box. "true", "2" or a missing key
    // leave it unticked.
    return text && text->trimmed() == u'1';
}

// Both choices have three entries; anything else read from the file is taken as the first.
int choiceIndex(const std::optional<QString> &text)
{
    // A missing key never reaches toInt, so ok stays false. Text such as "abc" also gives -1.
    bool ok = false;
    const int index = text ? text->toInt(&ok) : 0;
    // The -1 reaches dataSourceOfIndex or linkKindOfIndex, and value_or puts the default in its
    // place when they give no value.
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
    ini.setValue(kSection, kSkipPictures, flagText(settings.skipMainPictures));
    ini.setValue(kSection, kSkipProperties, flagText(settings.skipProperties));
    ini.setValue(kSection, kTitleWithPrice, flagText(settings.titleWithPrice));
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
    // Example: a shoptype of "abc" gives choiceIndex -1, which ends up as DataSource::TaoBao.
    settings.dataSource =
        dataSourceOfIndex(choiceIndex(ini.value(kSection, kShopType))).value_or(DataSource::TaoBao);
    settings.linkKind =
        linkKindOfIndex(choiceIndex(ini.value(kSection, kLinkType))).value_or(LinkKind::Item);
    // The texts are taken as stored, without the trimming that the write applies. A missing key
    // gives an empty text.
    settings.linkText = ini.value(kSection, kLinkText).value_or(QString());
    settings.watermark = ini.value(kSection, kWatermark).value_or(QString());
    settings.skipMainPictures = flagOf(ini.value(kSection, kSkipPictures));
    settings.skipProperties = flagOf(ini.value(kSection, kSkipProperties));
    settings.titleWithPrice = flagOf(ini.value(kSection, kTitleWithPrice));
    return settings;
}
