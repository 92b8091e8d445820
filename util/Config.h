// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Timeouts of the web client, in milliseconds.
struct WebTimeouts
{
    int resolveMs = 10000;
    int connectMs = 10000;
    int sendMs = 60000;
    int receiveMs = 60000;
};

// The most bytes one answer may bring, by kind of fetch; a longer answer is a failed fetch, so
// that a hostile or broken server cannot make the program hold an endless body in memory.
struct BodyLimits
{
    // Pages, replies and scripts of the marketplaces; the vendor site's texts.
    qint64 pageBytes = qint64(32) << 20;
    qint64 pictureBytes = qint64(20) << 20;
    // The program file of an update.
    qint64 updateFileBytes = qint64(256) << 20;
};

// Everything the program takes from outside: the values the marketplace work depends on,
// the marketplace hosts, the vendor site and the web client's settings. Read once at start-up
// from the configuration file beside the program; every value has a built-in default for the
// real marketplaces. Tests and the demo marketplace point the hosts at 127.0.0.1.
struct Config
{
    // Put in front of every marketplace endpoint address; the scheme part of those addresses.
    QString Head = QStringLiteral("http://");
    // One data line of the upload package, comma-separated, with the k_* placeholders.
    QString rowTemplate;
    QString cachePassword;

    QString taobaoItemHost = QStringLiteral("item.taobao.com");
    QString taobaoShopDomain = QStringLiteral("taobao.com");
    QString postageHost = QStringLiteral("detailskip.taobao.com");
    QString propertyHost = QStringLiteral("upload.taobao.com");
    QString detailDataHost = QStringLiteral("detailskip.taobao.com");
    QString alibabaOfferHost = QStringLiteral("detail.1688.com");
    QString alibabaShopDomain = QStringLiteral("1688.com");
    QString pictureHostOld = QStringLiteral("img01.taobaocdn.com");
    QString pictureHostNew = QStringLiteral("img.alicdn.com");

    // The vendor's site: welcome.txt, help.txt, the update manifest and the release file.
    QString vendorSite;
    QString contactLink;
    // The public half of the key that signs release files: 32 bytes of Ed25519 key in base64.
    // A downloaded release is installed only when its signature verifies against it.
    QString updatePublicKey;

    // Cookie texts of a logged-in marketplace browser, sent by the shop crawl and the export.
    QString cookieNew;
    QString cookieLib;

    WebTimeouts timeouts;
    BodyLimits bodyLimits;

    // The built-in defaults; the vendor site is the bundled site folder beside the program.
    static Config defaults();
    // The defaults overlaid with the keys present in the file; a missing or unreadable file
    // gives the defaults.
    static Config load(const QString &path);
    // Writes the keys whose values differ from the defaults into the file, replacing what it
    // held; false when the file cannot be written.
    bool saveChanges(const QString &path) const;
    // Where the program looks for its configuration: the file named by QUORVEL_CONFIG when set,
    // otherwise quorvel.ini beside the program file.
    static QString defaultPath();
};

// The configuration in force for this run. Set once at start-up (and by tests) before any
// worker starts; read-only afterwards.
const Config &appConfig();
void setAppConfig(const Config &config);
