// SPDX-License-Identifier: MIT
#include "util/Config.h"

#include "util/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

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

void readText(const QSettings &ini, const char *key, QString &value)
{
    const QString name = QString::fromLatin1(key);
    if (ini.contains(name))
        value = ini.value(name).toString();
}

void readInt(const QSettings &ini, const char *key, int &value)
{
    const QString name = QString::fromLatin1(key);
    bool ok = false;
    const int read = ini.value(name).toInt(&ok);
    if (ini.contains(name) && ok && read > 0)
        value = read;
}

void readBytes(const QSettings &ini, const char *key, qint64 &value)
{
    const QString name = QString::fromLatin1(key);
    bool ok = false;
    const qint64 read = ini.value(name).toLongLong(&ok);
    if (ini.contains(name) && ok && read > 0)
        value = read;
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
    config.latestVersion = platform::programVersion();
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
    readText(ini, "values/Head", config.Head);
    if (const std::optional<QString> rowTemplate = rawValue(path, u"values", u"rowTemplate"))
        config.rowTemplate = *rowTemplate;
    readText(ini, "values/latestVersion", config.latestVersion);
    readText(ini, "values/cachePassword", config.cachePassword);
    readText(ini, "hosts/taobaoItem", config.taobaoItemHost);
    readText(ini, "hosts/taobaoShopDomain", config.taobaoShopDomain);
    readText(ini, "hosts/postage", config.postageHost);
    readText(ini, "hosts/property", config.propertyHost);
    readText(ini, "hosts/detailData", config.detailDataHost);
    readText(ini, "hosts/alibabaOffer", config.alibabaOfferHost);
    readText(ini, "hosts/alibabaShopDomain", config.alibabaShopDomain);
    readText(ini, "hosts/pictureOld", config.pictureHostOld);
    readText(ini, "hosts/pictureNew", config.pictureHostNew);
    readText(ini, "vendor/site", config.vendorSite);
    readText(ini, "vendor/contact", config.contactLink);
    readText(ini, "vendor/updatePublicKey", config.updatePublicKey);
    readText(ini, "web/cookieNew", config.cookieNew);
    readText(ini, "web/cookieLib", config.cookieLib);
    readInt(ini, "web/resolveTimeoutMs", config.timeouts.resolveMs);
    readInt(ini, "web/connectTimeoutMs", config.timeouts.connectMs);
    readInt(ini, "web/sendTimeoutMs", config.timeouts.sendMs);
    readInt(ini, "web/receiveTimeoutMs", config.timeouts.receiveMs);
    readBytes(ini, "web/pageLimitBytes", config.bodyLimits.pageBytes);
    readBytes(ini, "web/pictureLimitBytes", config.bodyLimits.pictureBytes);
    readBytes(ini, "web/updateFileLimitBytes", config.bodyLimits.updateFileBytes);
    return config;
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
