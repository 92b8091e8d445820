// SPDX-License-Identifier: MIT
#include "util/Config.h"

#include "util/Platform.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// One field per column of the upload package, in column order, with the item values in the
// fields they belong to and the marketplace's usual values elsewhere.
const char *const kDefaultRowTemplate =
    "\"k_title\",k_id,\"\",1,\"k_province\",\"k_city\",1,k_price,0,k_qty,14,2,0,0,0,0,0,1,0,\"\","
    "\"k_desc\",\"k_goods_prop\",0,0,\"\",200,\"\",0,\"k_pic\",\"\",\"k_sell_prop\","
    "\"k_user_input_id\",\"k_user_input_desc\",\"\",\"k1_sell_prop_desc\",0,0,-1,1,\"\",1,0,1,"
    "\"\",\"\",0,-1,\"\",1,\"\",\"\",1,\"\",\"\",\"\",\"\",1,\"\",\"\",\"\"";

Config &current()
{
    static Config config = Config::defaults();
    return config;
}

// Every key of the configuration file and the value it sets.
struct TextKey
{
    const char *key;
    QString Config::*value;
};
const TextKey kTextKeys[] = {
    {"values/Head", &Config::Head},
    {"values/rowTemplate", &Config::rowTemplate},
    {"values/latestVersion", &Config::latestVersion},
    {"values/cachePassword", &Config::cachePassword},
    {"hosts/taobaoItem", &Config::taobaoItemHost},
    {"hosts/taobaoShopDomain", &Config::taobaoShopDomain},
    {"hosts/postage", &Config::postageHost},
    {"hosts/property", &Config::propertyHost},
    {"hosts/detailData", &Config::detailDataHost},
    {"hosts/alibabaOffer", &Config::alibabaOfferHost},
    {"hosts/alibabaShopDomain", &Config::alibabaShopDomain},
    {"hosts/pictureOld", &Config::pictureHostOld},
    {"hosts/pictureNew", &Config::pictureHostNew},
    {"vendor/site", &Config::vendorSite},
    {"vendor/contact", &Config::contactLink},
    {"web/cookieNew", &Config::cookieNew},
    {"web/cookieLib", &Config::cookieLib},
};
struct TimeoutKey
{
    const char *key;
    int WebTimeouts::*value;
};
const TimeoutKey kTimeoutKeys[] = {
    {"web/resolveTimeoutMs", &WebTimeouts::resolveMs},
    {"web/connectTimeoutMs", &WebTimeouts::connectMs},
    {"web/sendTimeoutMs", &WebTimeouts::sendMs},
    {"web/receiveTimeoutMs", &WebTimeouts::receiveMs},
};

} // namespace

Config Config::defaults()
{
    Config config;
    config.rowTemplate = QString::fromLatin1(kDefaultRowTemplate);
    config.latestVersion = platform::programVersion();
    config.cachePassword = QStringLiteral("quorvel-cache");
    config.vendorSite = platform::localFileUrl(
        platform::joinPath(platform::programFolder(), QStringLiteral("site")));
    config.contactLink = QStringLiteral("https://github.com/quorvel/quorvel/issues");
    return config;
}

Config Config::load(const QString &path)
{
    Config config = defaults();
    if (!QFileInfo::exists(path))
        return config;
    const QSettings ini(path, QSettings::IniFormat);
    for (const TextKey &key : kTextKeys) {
        const QString name = QString::fromLatin1(key.key);
        if (ini.contains(name))
            config.*key.value = ini.value(name).toString();
    }
    for (const TimeoutKey &key : kTimeoutKeys) {
        bool ok = false;
        const int read = ini.value(QString::fromLatin1(key.key)).toInt(&ok);
        if (ok && read > 0)
            config.timeouts.*key.value = read;
    }
    return config;
}

bool Config::saveChanges(const QString &path) const
{
    const Config standard = defaults();
    QSettings ini(path, QSettings::IniFormat);
    ini.clear();
    for (const TextKey &key : kTextKeys) {
        if (this->*key.value != standard.*key.value)
            ini.setValue(QString::fromLatin1(key.key), this->*key.value);
    }
    for (const TimeoutKey &key : kTimeoutKeys) {
        if (timeouts.*key.value != standard.timeouts.*key.value)
            ini.setValue(QString::fromLatin1(key.key), timeouts.*key.value);
    }
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString Config::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return platform::joinPath(platform::programFolder(), QStringLiteral("quorvel.ini"));
}

const Config &appConfig()
{
    return current();
}

void setAppConfig(const Config &config)
{
    current() = config;
}
