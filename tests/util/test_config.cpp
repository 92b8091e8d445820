// SPDX-License-Identifier: MIT
#include "util/Config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void loadOverlaysTheKeysPresent();
    void savedChangesLoadBack();

private:
    // One temporary folder serves both tests under different file names and is removed together
    // with the test object.
    QTemporaryDir m_dir;
};

void TestConfig::loadOverlaysTheKeysPresent()
{
    const QString path = m_dir.filePath(QStringLiteral("overlay.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // File keys differ from field names: postage under [hosts] loads into postageHost. cookieLib
    // keeps everything after its first '=', so its value is a=1.
    file.write("[values]\nHead=https://\n[hosts]\npostage=post.example\n[web]\n"
               "cookieLib=a=1\nconnectTimeoutMs=250\nsendTimeoutMs=0\nreceiveTimeoutMs=x\n");
    file.close();

    const Config loaded = Config::load(path);
    // Starting from the defaults and overriding only the keys the file sets shows which fields the
    // load must leave untouched.
    Config expected = Config::defaults();
    expected.Head = QStringLiteral("https://");
    expected.postageHost = QStringLiteral("post.example");
    expected.cookieLib = QStringLiteral("a=1");
    expected.timeouts.connectMs = 250;
    QCOMPARE(loaded.Head, expected.Head);
    QCOMPARE(loaded.postageHost, expected.postageHost);
    QCOMPARE(loaded.cookieLib, expected.cookieLib);
    // taobaoItemHost is absent from the file and must keep its default.
    QCOMPARE(loaded.taobaoItemHost, expected.taobaoItemHost);
    // A timeout that is not a positive number keeps its default.
    QCOMPARE(loaded.timeouts.connectMs, 250);
    // sendTimeoutMs=0 and receiveTimeoutMs=x both fall back to their defaults.
    QCOMPARE(loaded.timeouts.sendMs, expected.timeouts.sendMs);
    QCOMPARE(loaded.timeouts.receiveMs, expected.timeouts.receiveMs);
    // A missing file loads as the defaults.
    QCOMPARE(Config::load(m_dir.filePath(QStringLiteral("missing.ini"))).postageHost,
             Config::defaults().postageHost);
}

void TestConfig::savedChangesLoadBack()
{
    Config changed = Config::defaults();
    // The hosts carry ports, and the cookie contains both '; ' and '='. All of these must survive
    // saving and loading.
    changed.taobaoItemHost = QStringLiteral("127.0.0.1:1");
    changed.pictureHostNew = QStringLiteral("127.0.0.1:2");
    changed.vendorSite = QStringLiteral("http://127.0.0.1:3/site");
    changed.cookieNew = QStringLiteral("k=v; x=y");
    changed.timeouts.receiveMs = 1234;
    const QString path = m_dir.filePath(QStringLiteral("saved.ini"));
    QVERIFY(changed.saveChanges(path));

    const Config loaded = Config::load(path);
    QCOMPARE(loaded.taobaoItemHost, changed.taobaoItemHost);
    QCOMPARE(loaded.pictureHostNew, changed.pictureHostNew);
    QCOMPARE(loaded.vendorSite, changed.vendorSite);
    QCOMPARE(loaded.cookieNew, changed.cookieNew);
    QCOMPARE(loaded.timeouts.receiveMs, 1234);
    QCOMPARE(loaded.Head, Config::defaults().Head);
    // Only what differs from the defaults is written.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // taobaoItemHost is saved under the key taobaoItem. Head and postage are absent because they
    // equal the defaults.
    QVERIFY(text.contains("taobaoItem="));
    QVERIFY(!text.contains("Head="));
    QVERIFY(!text.contains("postage="));
}

QTEST_APPLESS_MAIN(TestConfig)
#include "test_config.moc"
