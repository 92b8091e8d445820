// SPDX-License-Identifier: MIT
// The real quorvel-cli program against the demo marketplace on 127.0.0.1, with no display.
#include "storage/WorkingFolderLock.h"
#include "tests/support/PackageReader.h"
#include "tests/support/TestSupport.h"
#include "tools/market/demo/DemoMarket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// exitCode stays -1 unless the process exited normally, as after a crash or the kill in run.
struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A page the Taobao harvest reads a title from.
QByteArray itemPage(const QByteArray &title)
{
    // A page whose only content is a title with a suffix after a dash; the body is empty.
    return "<html><head><title>" + title + "-淘宝网</title></head><body></body></html>";
}

} // namespace

// All cases share one demo server and one config file from initTestCase, while init gives each
// case its own home folder, so links and tables never carry over between cases.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void crawlHarvestListAndSelectAShop();
    void exportWritesThePackageOfTheSelectedRows();
    void picturesAreSavedAndTheDetailsPointAtThem();
    void failedLinksAreReportedWithTheirReason();
    void usageErrorsExitWithTwo_data();
    void usageErrorsExitWithTwo();
    void outputFolderThatCannotBeMadeFails_data();
    void outputFolderThatCannotBeMadeFails();
    void stopSignalSavesWhatWasHarvested_data();
    void stopSignalSavesWhatWasHarvested();
    void secondProcessOnTheSameFolderIsRefused();
    void lockOfAnEndedProcessIsTakenOver();

private:
    QProcess *start(const QStringList &args);
    // Waits up to sixty seconds for the process, collects both outputs and deletes it.
    Finished run(const QStringList &args);
    // Waits until the process has written text to its standard error.
    bool waitForError(QProcess &process, const QString &text, QString &seen);
    // The distinct ids make each one a separate link; each is delayed 300 ms, so thirty of them
    // leave time to act while the harvest runs.
    QStringList slowLinks(int count);

    DemoMarket m_demo{QStringLiteral(QUORVEL_DEMO_FOLDER)};
    QTemporaryDir m_dir;
    QString m_home;
    QString m_config;
    // Numbers the home folders, one per case.
    int m_case = 0;
};

void TestCli::initTestCase()
{
    QVERIFY2(m_demo.start(), qPrintable(m_demo.error()));
    market::Route slow;
    slow.body = itemPage("慢宝贝");
    // 300 ms per fetch makes a harvest of slow links take seconds.
    slow.delayMs = 300;
    m_demo.server().route(QStringLiteral("/slow.htm"), slow);
    market::Route missing;
    missing.status = 404;
    // The body comes with status 404, so the failure must come from the status and not from the
    // content.
    missing.body = "<html><body>没有这个宝贝</body></html>";
    m_demo.server().route(QStringLiteral("/gone.htm"), missing);

    // An item with two pictures in the layout the export reads; the second one is missing.
    market::Route pictured;
    // Both pictures carry a _60x60.jpg suffix while only /pic/1.png is served; the report later
    // names /pic/gone.png without the suffix, so the export requests the picture without it.
    pictured.body = "<html><head><title>红色围巾-淘宝网</title></head><body>"
                    "<img data-src=\"" +
                    m_demo.server().url(QStringLiteral("/pic/1.png_60x60.jpg")).toUtf8() +
                    "\"><img data-src=\"" +
                    m_demo.server().url(QStringLiteral("/pic/gone.png_60x60.jpg")).toUtf8() +
                    "\"></body></html>";
    m_demo.server().route(QStringLiteral("/pictured.htm"), pictured);
    market::Route picture;
    picture.contentType = "image/png";
    // An 8×8 red picture, the one picture the server has.
    picture.body = encodedPicture(QSize(8, 8), Qt::red);
    m_demo.server().route(QStringLiteral("/pic/1.png"), picture);

    // An item whose description shows the picture above and a missing one.
    market::Route described;
    // The head points at a script that holds the item's description.
    described.body = "<html><head><title>蓝色围巾-淘宝网</title><script>g_config.dynamicScript(\"" +
                     m_demo.server().url(QStringLiteral("/desc/pictures.js")).toUtf8() +
                     "\");</script></head><body></body></html>";
    m_demo.server().route(QStringLiteral("/described.htm"), described);
    market::Route description;
    // The description shows the served picture and the missing /pic/gone.png.
    description.body =
        "var desc='<p><img src=\"" + m_demo.server().url(QStringLiteral("/pic/1.png")).toUtf8() +
        "\"><img src=\"" + m_demo.server().url(QStringLiteral("/pic/gone.png")).toUtf8() +
        "\"></p>';\n";
    m_demo.server().route(QStringLiteral("/desc/pictures.js"), description);

    Config config = m_demo.config();
    config.timeouts = {2000, 2000, 5000, 5000};
    m_config = QDir(m_dir.path()).filePath(QStringLiteral("quorvel.ini"));
    // Written once; every process started here reads it through QUORVEL_CONFIG.
    QVERIFY(config.saveChanges(m_config));
}

void TestCli::init()
{
    // Every case starts in an empty working directory of its own.
    m_home = QDir(m_dir.path()).filePath(QStringLiteral("home%1").arg(++m_case));
}

QProcess *TestCli::start(const QStringList &args)
{
    // Parented to the test, so processes that start hands out without deleting them are freed with
    // the test object.
    auto *process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program must need no display of any kind.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QUORVEL_CONFIG"), m_config);
    // Each process works in the current case's home folder.
    env.insert(QStringLiteral("QUORVEL_HOME"), m_home);
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(QUORVEL_CLI_PROGRAM), args);
    process->waitForStarted();
    return process;
}

Finished TestCli::run(const QStringList &args)
{
    QProcess *process = start(args);
    Finished result;
    // A process still running after sixty seconds is killed, which leaves exitCode at -1.
    if (!process->waitForFinished(60000))
        process->kill();
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    delete process;
    return result;
}

bool TestCli::waitForError(QProcess &process, const QString &text, QString &seen)
{
    QElapsedTimer clock;
    clock.start();
    // Polls in 200 ms steps until the text appears, thirty seconds pass, or the process stops
    // running.
    while (!seen.contains(text) && clock.elapsed() < 30000 &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        seen += QString::fromUtf8(process.readAllStandardError());
    }
    // A process that ended before writing the text gives false, with seen holding what it did
    // write.
    return seen.contains(text);
}

QStringList TestCli::slowLinks(int count)
{
    QStringList links;
    for (int i = 1; i <= count; ++i)
        links << m_demo.server().url(QStringLiteral("/slow.htm?id=%1").arg(i));
    return links;
}

void TestCli::crawlHarvestListAndSelectAShop()
{
    // As a shop link it is crawled for item links; the demo shop yields eight.
    Finished added = run({"add", "--kind", "shop", m_demo.shopLink()});
    QCOMPARE(added.exitCode, 0);
    QVERIFY2(added.err.contains(QStringLiteral("发现了[8]个宝贝！")), qPrintable(added.err));
    // The same shop again adds no duplicate.
    QCOMPARE(run({"add", "--kind=shop", m_demo.shopLink()}).exitCode, 0);
    const QStringList links = run({"links"}).out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(links.size(), 8);
    // Links are listed in the order the shop page gave them.
    QCOMPARE(links.first(), m_demo.server().url(QStringLiteral("/item.htm?id=1001")));

    const QString report = QDir(m_home).filePath(QStringLiteral("report.json"));
    const Finished harvested = run({"harvest", "--report", report});
    QCOMPARE(harvested.exitCode, 0);
    // Standard error is no terminal here: plain progress lines.
    QVERIFY2(harvested.err.contains(QStringLiteral("采集 8/8")), qPrintable(harvested.err));
    QFile reportFile(report);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(reportFile.readAll()).object().value("failures").toArray(),
             QJsonArray());

    // list prints one tab-separated line per row; the first row is compared whole, ending with its
    // link.
    const QStringList rows = run({"list"}).out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows.first().split(u'\t'),
             QStringList({"1", "1", QStringLiteral("加厚珊瑚绒毛毯 秋冬保暖"),
                          QStringLiteral("家居用品,床上用品"), "89.00",
                          QStringLiteral("浙江杭州-上海;快递:10.00元;3天内送达"), links.first()}));

    // Ranges may be mixed with single rows: "2,4-5" selects rows 2, 4 and 5, as the JSON check
    // below confirms.
    QCOMPARE(run({"select", "2,4-5", "--quiet"}).exitCode, 0);
    const Finished listed = run({"list", "--format", "json"});
    QCOMPARE(listed.exitCode, 0);
    const QJsonArray items = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    QCOMPARE(items.size(), 8);
    QList<int> selected;
    for (const QJsonValue &item : items) {
        if (item.toObject().value("selected").toBool())
            selected << item.toObject().value("row").toInt();
    }
    QCOMPARE(selected, QList<int>({2, 4, 5}));
    const QJsonObject first = items.at(0).toObject();
    QCOMPARE(first.value("title").toString(), QStringLiteral("加厚珊瑚绒毛毯 秋冬保暖"));
    const QJsonArray properties = first.value("properties").toArray();
    QVERIFY(!properties.isEmpty());
    QCOMPARE(properties.at(0).toObject().value("name").toString(), QStringLiteral("面料"));

    // Clearing the links leaves list output empty.
    QCOMPARE(run({"links", "--clear"}).exitCode, 0);
    QCOMPARE(run({"links"}).out, QString());
}

void TestCli::exportWritesThePackageOfTheSelectedRows()
{
    const QString pictured = m_demo.server().url(QStringLiteral("/pictured.htm?id=9"));
    const QString plain = m_demo.server().url(QStringLiteral("/item.htm?id=1001"));
    // Rows follow the order the links were added, so row 2 is the pictured item.
    QCOMPARE(run({"add", plain, pictured}).exitCode, 0);
    QCOMPARE(run({"harvest", "--quiet"}).exitCode, 0);
    QCOMPARE(run({"select", "2"}).exitCode, 0);

    const QString out = QDir(m_home).filePath(QStringLiteral("out"));
    const QString report = QDir(m_home).filePath(QStringLiteral("report.json"));
    const Finished exported = run({"export", "--out", out, "--report", report});
    // The missing picture is a failure; the package is written all the same.
    QCOMPARE(exported.exitCode, 1);
    const QString package = exported.out.trimmed();
    QVERIFY2(package.startsWith(out) && package.endsWith(QStringLiteral(".csv")),
             qPrintable(exported.out + exported.err));
    QFile file(package);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QStringList> lines = packageLines(file.readAll());
    QVERIFY(lines);
    QCOMPARE(lines->size(), 4); // three header lines and the one selected row
    QVERIFY2(lines->last().contains(QStringLiteral("红色围巾")), qPrintable(lines->last()));
    // The picture folder has the package's name without ".csv".
    const QString pictureFolder = package.chopped(4);
    // Two pictures were linked; only the served one was saved.
    QCOMPARE(QDir(pictureFolder).entryList({QStringLiteral("*.tbi")}, QDir::Files).size(), 1);

    QFile reportFile(report);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QJsonArray failures =
        QJsonDocument::fromJson(reportFile.readAll()).object().value("failures").toArray();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).toObject().value("link").toString(),
             m_demo.server().url(QStringLiteral("/pic/gone.png")));

    // Without pictures nothing is fetched and nothing fails.
    QTest::qWait(5); // the package name carries the time in milliseconds
    // A second export into the same folder gets a new package name because of the wait above.
    const Finished withoutPictures = run({"export", "--out", out, "--no-pictures", "--quiet"});
    QCOMPARE(withoutPictures.exitCode, 0);
    QCOMPARE(QDir(withoutPictures.out.trimmed().chopped(4))
                 .entryList({QStringLiteral("*.tbi")}, QDir::Files)
                 .size(),
             0);
}

void TestCli::picturesAreSavedAndTheDetailsPointAtThem()
{
    QCOMPARE(run({"add", m_demo.server().url(QStringLiteral("/described.htm?id=4"))}).exitCode, 0);
    QCOMPARE(run({"harvest", "--quiet"}).exitCode, 0);

    const QString out = QDir(m_home).filePath(QStringLiteral("pictures"));
    const QString report = QDir(m_home).filePath(QStringLiteral("report.json"));
    const Finished downloaded = run({"pictures", "--out", out, "--report", report});
    // One of the two pictures fails, so the command exits with 1.
    QCOMPARE(downloaded.exitCode, 1);
    QVERIFY2(downloaded.err.contains(QStringLiteral("保存了 1 张图片，失败 1 张")),
             qPrintable(downloaded.err));
    // One folder per row with pictures, holding the one saved file.
    const QStringList rowFolders = QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(rowFolders.size(), 1);
    QCOMPARE(QDir(QDir(out).filePath(rowFolders.first())).entryList(QDir::Files).size(), 1);

    QFile reportFile(report);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QJsonArray failures =
        QJsonDocument::fromJson(reportFile.readAll()).object().value("failures").toArray();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).toObject().value("link").toString(),
             m_demo.server().url(QStringLiteral("/pic/gone.png")));

    // The row's local details now show the saved picture, and were saved with the table.
    const QJsonArray items =
        QJsonDocument::fromJson(run({"list", "--format", "json"}).out.toUtf8()).array();
    QVERIFY2(items.at(0).toObject().value("localDescription").toString().contains("file://"),
             qPrintable(items.at(0).toObject().value("localDescription").toString()));
}

void TestCli::failedLinksAreReportedWithTheirReason()
{
    // A port nobody listens on: the connection is refused.
    market::MarketServer closed;
    QVERIFY(closed.start());
    const QString refused = closed.url(QStringLiteral("/item.htm?id=7"));
    // After stop nothing listens on that port any more, so fetching the link is refused.
    closed.stop();
    const QString good = m_demo.server().url(QStringLiteral("/item.htm?id=1001"));
    const QString gone = m_demo.server().url(QStringLiteral("/gone.htm?id=5"));
    const QString afterRefused = m_demo.server().url(QStringLiteral("/item.htm?id=1002"));
    // The order matters: the failing links sit between two good ones.
    QCOMPARE(run({"add", good, gone, refused, afterRefused}).exitCode, 0);

    const QString report = QDir(m_home).filePath(QStringLiteral("report.json"));
    const Finished harvested = run({"harvest", "--quiet", "--report", report});
    // Any failed link makes the harvest exit with 1, though it finished.
    QCOMPARE(harvested.exitCode, 1);
    QVERIFY2(harvested.err.contains(gone + QStringLiteral("\tHTTP 状态 404")),
             qPrintable(harvested.err));

    QFile reportFile(report);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QJsonArray failures =
        QJsonDocument::fromJson(reportFile.readAll()).object().value("failures").toArray();
    // Failures are listed in harvest order: the 404 before the refused connection.
    QCOMPARE(failures.size(), 2);
    const auto failure = [&](int i, const QString &key) {
        return failures.at(i).toObject().value(key).toString();
    };
    QCOMPARE(failure(0, "link"), gone);
    QCOMPARE(failure(0, "reason"), QStringLiteral("HTTP 状态 404"));
    QCOMPARE(failure(1, "link"), refused);
    QCOMPARE(failure(1, "reason"), QStringLiteral("无法连接"));
    // The harvest goes on past a link it cannot fetch: the good items before and after the
    // failures were harvested and saved.
    const QString listed = run({"list"}).out;
    QVERIFY(listed.contains(QStringLiteral("加厚珊瑚绒毛毯")));
    QVERIFY2(listed.contains(afterRefused), qPrintable(listed));
}

void TestCli::usageErrorsExitWithTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no command") << QStringList() << QStringLiteral("缺少命令");
    QTest::newRow("unknown command") << QStringList{"crawl"} << QStringLiteral("未知命令");
    QTest::newRow("unknown option")
        << QStringList{"list", "--colour"} << QStringLiteral("未知选项 --colour");
    QTest::newRow("option of another command")
        << QStringList{"links", "--format", "tsv"} << QStringLiteral("未知选项");
    QTest::newRow("missing value") << QStringList{"list", "--format"} << QStringLiteral("缺少值");
    QTest::newRow("bad format") << QStringList{"list", "--format", "xml"} << QStringLiteral("xml");
    QTest::newRow("bad source") << QStringList{"harvest", "--source", "ebay"}
                                << QStringLiteral("ebay");
    QTest::newRow("bad kind") << QStringList{"add", "--kind", "page", "http://a"}
                              << QStringLiteral("page");
    QTest::newRow("nothing to add") << QStringList{"add"} << QStringLiteral("缺少");
    QTest::newRow("blank link") << QStringList{"add", "http://a", " "} << QStringLiteral("空");
    QTest::newRow("paipai has no shops")
        << QStringList{"add", "--source", "paipai", "--kind", "shop", "http://a"}
        << QStringLiteral("拍拍");
    // The table is empty here, so the allowed range runs from 1 to 0.
    QTest::newRow("row beyond the table")
        << QStringList{"select", "3"} << QStringLiteral("不在 1 到 0 之间");
    // links takes no positional argument.
    QTest::newRow("stray argument") << QStringList{"links", "extra"} << QStringLiteral("extra");
}

void TestCli::usageErrorsExitWithTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Finished result = run(args);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // A usage error prints exactly one line.
    QCOMPARE(result.err.count(u'\n'), 1);
    // Nothing was written.
    QVERIFY(!QFile::exists(QDir(m_home).filePath(QStringLiteral("grid.db"))));
    QVERIFY(!QFile::exists(QDir(m_home).filePath(QStringLiteral("listnew"))));
}

void TestCli::outputFolderThatCannotBeMadeFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("export") << QStringLiteral("export");
    QTest::newRow("pictures") << QStringLiteral("pictures");
}

void TestCli::outputFolderThatCannotBeMadeFails()
{
    QFETCH(QString, command);
    // The home folder must exist to hold the blocking file.
    QVERIFY(QDir().mkpath(m_home));
    // A plain file stands where the folder's parent should be.
    const QString blocker = QDir(m_home).filePath(QStringLiteral("blocker"));
    QVERIFY(writeTestFile(blocker, "not a folder"));
    // The output folder would have to be made inside a plain file, which cannot work.
    const Finished result = run({command, "--out", blocker + QStringLiteral("/out")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("无法建立目录")), qPrintable(result.err));
    // The failed attempt leaves the blocking file untouched.
    QCOMPARE(readTestFile(blocker), QByteArray("not a folder"));
}

void TestCli::stopSignalSavesWhatWasHarvested_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitCode");
    // The expected codes are 128 plus the signal number: SIGINT is 2, giving 130, and SIGTERM is
    // 15, giving 143.
    QTest::newRow("Ctrl-C") << SIGINT << 130;
    QTest::newRow("SIGTERM") << SIGTERM << 143;
}

void TestCli::stopSignalSavesWhatWasHarvested()
{
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    QCOMPARE(run(QStringList{"add"} + slowLinks(30)).exitCode, 0);
    QProcess *harvest = start({"harvest"});
    QString seen;
    // Waits until two items are done, so some rows must have been saved.
    QVERIFY2(waitForError(*harvest, QStringLiteral("采集 2/30"), seen), qPrintable(seen));
    ::kill(pid_t(harvest->processId()), signalNumber);
    QVERIFY(harvest->waitForFinished(30000));
    // NormalExit shows the program handled the signal and exited on its own, rather than being
    // ended by it.
    QCOMPARE(harvest->exitStatus(), QProcess::NormalExit);
    QCOMPARE(harvest->exitCode(), exitCode);
    seen += QString::fromUtf8(harvest->readAllStandardError());
    QVERIFY2(seen.contains(QStringLiteral("已中止")), qPrintable(seen));

    const int rows = int(run({"list"}).out.count(u'\n'));
    // At least the two harvested rows were saved, and the stop came before all thirty.
    QVERIFY2(rows >= 2 && rows < 30, qPrintable(QString::number(rows)));
}

void TestCli::secondProcessOnTheSameFolderIsRefused()
{
    QCOMPARE(run(QStringList{"add"} + slowLinks(30)).exitCode, 0);
    QProcess *harvest = start({"harvest"});
    QString seen;
    // Once the first progress line appears, the harvest holds the working folder.
    QVERIFY2(waitForError(*harvest, QStringLiteral("采集 0/30"), seen), qPrintable(seen));

    const Finished second = run({"links", "--clear"});
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.err.contains(QStringLiteral("正被另一个进程使用")), qPrintable(second.err));
    QVERIFY2(second.err.contains(QStringLiteral("quorvel-cli")), qPrintable(second.err));
    // The refusal names the program holding the folder and its process id.
    QVERIFY2(second.err.contains(QString::number(harvest->processId())), qPrintable(second.err));

    ::kill(pid_t(harvest->processId()), SIGINT);
    QVERIFY(harvest->waitForFinished(30000));
    // The refused command changed nothing, and the folder is free again.
    QCOMPARE(run({"links"}).out.count(u'\n'), 30);
}

void TestCli::lockOfAnEndedProcessIsTakenOver()
{
    QCOMPARE(run(QStringList{"add"} + slowLinks(30)).exitCode, 0);
    QProcess *harvest = start({"harvest"});
    QString seen;
    QVERIFY2(waitForError(*harvest, QStringLiteral("采集 0/30"), seen), qPrintable(seen));
    // Killed outright, it leaves its lock file behind.
    harvest->kill();
    QVERIFY(harvest->waitForFinished(30000));
    QVERIFY(QFile::exists(QDir(m_home).filePath(WorkingFolderLock::kLockFileName)));

    // The next command finds the lock left by a process that has ended, takes it over and works
    // normally.
    const Finished next = run({"links"});
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.out.count(u'\n'), 30);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
