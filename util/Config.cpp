// SPDX-License-Identifier: MIT
#include "util/Config.h"

#include "util/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <limits>
#include <optional>

namespace {

// One field per column of the upload package, in column order, with the item values in the
// fields they belong to and the values the seller tool itself writes elsewhere: a new item
// (stuff_status 1) sold at a fixed price (item_type 1), valid for 7 days, put into the warehouse
// (approve_status 1); empty texts as "" and numbers unquoted.
const char *const kDefaultRowTemplate =
    "\"k_title\",k_id,\"\",1,\"k_province\",\"k_city\",1,k_price,0,k_qty,7,2,0,0,0,0,0,1,0,\"\","
    "\"k_desc\",\"k_goods_prop\",0,0,\"\",200,\"\",0,\"k_pic\",\"\",\"k_sell_prop\","
    "\"k_user_input_id\",\"k_user_input_desc\",\"\",\"k1_sell_prop_desc\",0,0,-1,1,\"\",1,0,1,"
    "\"\",\"\",0,-1,\"\",1,\"\",\"\",1,\"\",\"\",\"\",\"\",1,\"\",\"\",\"\"";

// The built-in release key. Its key pair was generated for this purpose and the private half
// destroyed at once, so no release verifies against it until a vendor configures its own key:
// an unconfigured program never installs a downloaded file.
const char *const kDefaultUpdatePublicKey = "gz5BhWA2iVNYcQKao26g/B/6jMkO0YNRCSdPKXF5eyA=";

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
    {"vendor/updatePublicKey", &Config::updatePublicKey},
    {"web/cookieNew", &Config::cookieNew},
    {"web/cookieLib", &Config::cookieLib},
};
// Positive numbers; a key names either a timeout or a body limit.
struct NumberKey
{
    const char *key;
    int WebTimeouts::*timeout;
    qint64 BodyLimits::*limit;
};
const NumberKey kNumberKeys[] = {
    {"web/resolveTimeoutMs", &WebTimeouts::resolveMs, nullptr},
    {"web/connectTimeoutMs", &WebTimeouts::connectMs, nullptr},
    {"web/sendTimeoutMs", &WebTimeouts::sendMs, nullptr},
    {"web/receiveTimeoutMs", &WebTimeouts::receiveMs, nullptr},
    {"web/pageLimitBytes", nullptr, &BodyLimits::pageBytes},
    {"web/pictureLimitBytes", nullptr, &BodyLimits::pictureBytes},
    {"web/updateFileLimitBytes", nullptr, &BodyLimits::updateFileBytes},
};

qint64 numberOf(const Config &config, const NumberKey &key)
{
    return key.timeout ? config.timeouts.*key.timeout : config.bodyLimits.*key.limit;
}

// False when the value does not fit the setting.
bool setNumber(Config &config, const NumberKey &key, qint64 value)
{
    if (!key.timeout) {
        config.bodyLimits.*key.limit = value;
        return true;
    }
    if (value > std::numeric_limits<int>::max())
        return false;
    config.timeouts.*key.timeout = int(value);
    return true;
}

// The value of a key as it stands on its line, up to a ";" comment outside double quotes.
// QSettings cannot give it: it reads a value holding commas as a list and drops the quotes
// around each piece, and a row template is nothing but quoted pieces and commas.
std::optional<QString> rawValue(const QString &path, QStringView section, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(file.readAll());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.endsWith(u']') && line.sliced(1, line.size() - 2).trimmed() == section;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0 || line.first(equals).trimmed() != key)
            continue;
        QStringView value = line.sliced(equals + 1);
        bool quoted = false;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == u'"') {
                quoted = !quoted;
            } else if (value[i] == u';' && !quoted) {
                value = value.first(i);
                break;
            }
        }
        return value.trimmed().toString();
    }
    return std::nullopt;
}

} // namespace

Config Config::defaults()
{
    Config config;
    config.rowTemplate = QString::fromLatin1(kDefaultRowTemplate);
    config.cachePassword = QStringLiteral("quorvel-cache");
    config.vendorSite = platform::localFileUrl(
        platform::joinPath(platform::programFolder(), QStringLiteral("site")));
    config.contactLink = QStringLiteral("https://github.com/quorvel/quorvel/issues");
    config.updatePublicKey = QString::fromLatin1(kDefaultUpdatePublicKey);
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
    // QSettings reads a value holding commas as a list and drops the quotes around each piece.
    if (const std::optional<QString> rowTemplate = rawValue(path, u"values", u"rowTemplate"))
        config.rowTemplate = *rowTemplate;
    for (const NumberKey &key : kNumberKeys) {
        bool ok = false;
        const qint64 read = ini.value(QString::fromLatin1(key.key)).toLongLong(&ok);
        if (ok && read > 0)
            setNumber(config, key, read);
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
    for (const NumberKey &key : kNumberKeys) {
        if (numberOf(*this, key) != numberOf(standard, key))
            ini.setValue(QString::fromLatin1(key.key), numberOf(*this, key));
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
