// SPDX-License-Identifier: MIT
// The self-update through the window, against a vendor site on the local marketplace server:
// the check's messages, the download with its progress panel, every way a download can fail, and
// the replacement of a stand-in program, at once or when the window is closed.
#include "app/MainWindow.h"
#include "tests/app/GuiSupport.h"
#include "tests/support/ReleaseKey.h"
#include "tools/market/MarketServer.h"
#include "update/SelfUpdate.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using market::Route;
// Registers Route with Qt's metatype system so failedDownload_data can put Route values in a QTest
// data column and failedDownload can read them back with QFETCH.
Q_DECLARE_METATYPE(market::Route)

namespace {

// kNewVersionQuestion quotes this version verbatim, so changing one means changing the other.
const QString kNewVersion = QStringLiteral("9.9.9.9");
// Tests compare the recorded dialog texts whole, so any change to the window's wording of this
// question fails them.
const QString kNewVersionQuestion = QStringLiteral("检测到新版本 '9.9.9.9' 是否更新？");
// Asked once the downloaded file has been saved; the "\n\r" pairs are part of the text that is
// compared.
const QString kReadyQuestion =
    QStringLiteral("更新文件已准备就绪\n\r\"是\" 现在重启并更新\n\r\"否\" 下次启动更新");
// The single message every failedDownload row expects, whatever made the download fail.
const QString kFailed = QStringLiteral("更新失败,请检查网络后重新更新！");
// Expected only after Button11 is clicked; the automatic and ToolButton7 checks must not show it.
const QString kUpToDate = QStringLiteral("已经是最新版本了！");

// Stand-ins for the program file: each says which one ran, in the folder it was started in.
const QByteArray kOldProgram = "#!/bin/sh\necho old > started\n";
// Differs from kOldProgram in the word it echoes and in its length, so contents() can tell which
// file sits where; failedDownload_data makes a wrong body by replacing its "new".
const QByteArray kNewProgram = "#!/bin/sh\necho new > started\n# padding of the new release\n";

// A missing or unreadable file yields an empty array, so a comparison against expected contents
// fails instead of aborting the case.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The answers to the window's questions, in order.
using Answers = QList<MessageBox::Answer>;
// Shorthands for the scripted answers that showWindow hands to m_dialogs.
constexpr auto Yes = MessageBox::Answer::Yes;
constexpr auto No = MessageBox::Answer::No;

} // namespace

// init gives each case a fresh server, working folder, dialogs and program file, and cleanup tears
// them down again, so request counts and dialog records never carry over between cases.
class TestWindowUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upToDateIsReportedOnlyWhenAsked();
    void bundledSiteIsUpToDate();
    void acceptedUpdateReplacesAndRestarts();
    void deferredUpdateReplacesWhenClosed();
    void failedDownload_data();
    void failedDownload();
    void slowDownloadShowsProgressAndOffersNoSecondDownload();
    void unwritableProgramFolderIsReported();

private:
    // Serves the manifest at /update.txt under the vendor site that init puts in the config.
    void serveManifest(const QByteArray &manifest);
    // Serves the release at /quorvel, the file name the manifests in this file give.
    void serveRelease(const QByteArray &file);
    // Records the answers, starts m_running and returns the window already shown, which is what
    // sets off the automatic check.
    std::unique_ptr<MainWindow> showWindow(const Answers &answers);
    // Looks a control up by object name in m_window, so m_window must already be set.
    template <typename T> T *control(const char *name) const
    {
        return findControl<T>(*m_window, QString::fromLatin1(name));
    }

    // Signs every manifest; its public key goes into the config so that the window checks
    // manifests against this key.
    ReleaseKey m_key;
    std::unique_ptr<market::MarketServer> m_server;
    std::unique_ptr<ScratchWorkingDir> m_dir;
    // Passed to each MainWindow; messages, texts() and unscripted record what the window showed
    // and asked, in order.
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    // The program the update replaces: a stand-in file in a folder with blanks in its name, and
    // a process standing in for this program, which the replacement waits for.
    QString m_programFolder;
    // The window is told to update this path; the tests look for bak/, update.sh and started
    // beside it.
    QString m_program;
    // A sleep process whose pid is handed to the window as the program to wait for; the
    // replacement only goes ahead once a case kills it.
    QProcess m_running;
    // Counts calls of the callback given in setUpdateTarget; the accepted update expects 1, the
    // deferred and failing cases 0.
    int m_programEnded = 0;
};

void TestWindowUpdate::initTestCase()
{
    // Every manifest depends on this key, so an unusable key stops the whole run here.
    QVERIFY(m_key.isValid());
}

void TestWindowUpdate::init()
{
    // A new server per case, so requestCount starts from zero and cases can compare absolute
    // counts such as 1, 2 and 3.
    m_server = std::make_unique<market::MarketServer>();
    QVERIFY(m_server->start());
    m_dir = std::make_unique<ScratchWorkingDir>();
    m_dialogs = std::make_shared<ScriptedDialogs>();
    // The callback from the previous case's window incremented this, so it is reset before each
    // case.
    m_programEnded = 0;

    // Besides the blank, the name holds non-ASCII characters, so paths the update writes and runs
    // must survive both.
    m_programFolder = m_dir->filePath(QStringLiteral("Quorvel 程序"));
    m_program = m_programFolder + QStringLiteral("/quorvel");
    QVERIFY(QDir().mkpath(m_programFolder));
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(kOldProgram);
    // Owner-only read, write and execute, so the file can be run directly as a shell script.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // setAppConfig makes this the configuration the window reads: the local server as vendor site
    // and this case's public key.
    Config config = Config::defaults();
    config.vendorSite = m_server->url(QString());
    config.updatePublicKey = m_key.publicKeyBase64();
    // Short timeouts keep a failing download from stalling a case.
    config.timeouts = {2000, 2000, 5000, 5000};
    setAppConfig(config);
}

void TestWindowUpdate::cleanup()
{
    // The window goes first, while the process, dialogs and folder it refers to still exist.
    destroyMainWindow(m_window);
    // A case may already have killed m_running; waitForFinished is only called on a process that
    // still runs.
    if (m_running.state() != QProcess::NotRunning) {
        m_running.kill();
        m_running.waitForFinished();
    }
    m_dialogs.reset();
    m_dir.reset();
    m_server.reset();
    // Restores the defaults so no later case inherits this server's address or key.
    setAppConfig(Config::defaults());
}

void TestWindowUpdate::serveManifest(const QByteArray &manifest)
{
    Route route;
    route.contentType = "text/plain; charset=utf-8";
    route.body = manifest;
    m_server->route(QStringLiteral("/update.txt"), route);
}

void TestWindowUpdate::serveRelease(const QByteArray &file)
{
    Route route;
    route.contentType = "application/octet-stream";
    route.body = file;
    m_server->route(QStringLiteral("/quorvel"), route);
}

// Sixty seconds outlasts every wait in these cases, so the process ends only when a case or
// cleanup kills it.
std::unique_ptr<MainWindow> TestWindowUpdate::showWindow(const Answers &answers)
{
    m_dialogs->answers = answers;
    m_running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    m_running.waitForStarted();
    auto window =
        std::make_unique<MainWindow>(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    // m_programEnded counts how often the window invokes the callback given here.
    window->setUpdateTarget({m_program, m_running.processId(), [this] { ++m_programEnded; }});
    window->show();
    return window;
}

void TestWindowUpdate::upToDateIsReportedOnlyWhenAsked()
{
    // A manifest naming only the running version, so the window has nothing newer to offer.
    serveManifest("version=" + platform::programVersion().toLatin1() + "\n");
    m_window = showWindow({});
    // The first request comes from the automatic check when the window is shown.
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/update.txt")), 1);
    // ToolButton7 starts another check, which must stay as silent as the first.
    control<QToolButton>("ToolButton7")->click();
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/update.txt")), 2);
    control<QToolButton>("ToolButton3")->click();
    control<QPushButton>("Button11")->click();
    QTRY_COMPARE(m_dialogs->texts(), QStringList{kUpToDate});
    // The up-to-date message has its own caption, unlike the update question's.
    QCOMPARE(m_dialogs->messages.first().caption, QStringLiteral("提示"));
    // The two silent checks have long answered by now: they said nothing.
    QTest::qWait(200);
    QCOMPARE(m_dialogs->texts(), QStringList{kUpToDate});
    // Label5 shows the version compiled into the build.
    QCOMPARE(control<QLabel>("Label5")->text(), QStringLiteral(QUORVEL_VERSION));
}

void TestWindowUpdate::bundledSiteIsUpToDate()
{
    Config config = appConfig();
    // Points the vendor site at the site folder from the build, so this passes only while that
    // folder's manifest reports no newer version than the program's own.
    config.vendorSite = platform::localFileUrl(QStringLiteral(QUORVEL_SITE_FOLDER));
    setAppConfig(config);
    m_window = showWindow({});
    control<QPushButton>("Button11")->click();
    QTRY_COMPARE(m_dialogs->texts(), QStringList{kUpToDate});
}

void TestWindowUpdate::acceptedUpdateReplacesAndRestarts()
{
    // A signed manifest offering kNewVersion, naming the file quorvel with kNewProgram's contents.
    serveManifest(m_key.manifest(kNewVersion.toLatin1(), "quorvel", kNewProgram));
    serveRelease(kNewProgram);
    // The first Yes accepts the download, the second chooses to restart now.
    m_window = showWindow({Yes, Yes});

    // The callback runs once the user has chosen to restart now.
    QTRY_COMPARE(m_programEnded, 1);
    QCOMPARE(m_dialogs->texts(), QStringList({kNewVersionQuestion, kReadyQuestion}));
    QCOMPARE(m_dialogs->messages[0].caption, QStringLiteral("更新提示"));
    QCOMPARE(m_dialogs->messages[1].style, MessageBox::Style::YesNoInformation);
    // The download lands in bak/ inside the program folder, not over the program itself.
    QCOMPARE(contents(m_programFolder + QStringLiteral("/bak/quorvel")), kNewProgram);

    // The replacement waits for the program to end, then puts the new one in place and starts it.
    QTest::qWait(1200);
    QCOMPARE(contents(m_program), kOldProgram);
    // Ending the process the window was told to wait for lets the replacement continue.
    m_running.kill();
    m_running.waitForFinished();
    // Only the new program writes "new" into started, so this proves it was put in place and run
    // from the program folder.
    QTRY_COMPARE_WITH_TIMEOUT(contents(m_programFolder + QStringLiteral("/started")),
                              QByteArray("new\n"), 10000);
    QCOMPARE(contents(m_program), kNewProgram);
    // The old program is kept as bak/quorvel.old.
    QCOMPARE(contents(m_programFolder + QStringLiteral("/bak/quorvel.old")), kOldProgram);
    // The script removes itself as it ends, which may be after the new program has started.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_programFolder + QStringLiteral("/update.sh")), 10000);
}

void TestWindowUpdate::deferredUpdateReplacesWhenClosed()
{
    serveManifest(m_key.manifest(kNewVersion.toLatin1(), "quorvel", kNewProgram));
    serveRelease(kNewProgram);
    // No to the ready question puts the replacement off until the window closes.
    m_window = showWindow({Yes, No});

    QTRY_COMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->texts().last(), kReadyQuestion);
    // Put off: nothing replaces the program while the window is open.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(m_programFolder + QStringLiteral("/update.sh")));
    // While the update waits, Panel6 stays shown and Button11 stays disabled.
    QVERIFY(!control<QFrame>("Panel6")->isHidden());
    QVERIFY(!control<QPushButton>("Button11")->isEnabled());

    m_window->close();
    // Checked right after close returns: closing the window itself writes update.sh.
    QVERIFY(QFile::exists(m_programFolder + QStringLiteral("/update.sh")));
    destroyMainWindow(m_window);
    // Putting the update off never calls the restart callback, not even on close.
    QCOMPARE(m_programEnded, 0);
    // Only once this process ends does the script replace the program and remove itself.
    m_running.kill();
    m_running.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_programFolder + QStringLiteral("/update.sh")), 10000);
    QCOMPARE(contents(m_program), kNewProgram);
    // No restart when put off until the window closes.
    QTest::qWait(300);
    // started would exist only if the new program had been run.
    QVERIFY(!QFile::exists(m_programFolder + QStringLiteral("/started")));
}

void TestWindowUpdate::failedDownload_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<Route>("release");

    // One good manifest for kNewProgram; each row serves a release that must fail against it.
    const QByteArray good = m_key.manifest(kNewVersion.toLatin1(), "quorvel", kNewProgram);
    Route truncated;
    truncated.body = kNewProgram;
    // The server serves part of the body and then drops the connection.
    truncated.dropMidBody = true;
    QTest::newRow("truncated download") << good << truncated;
    // The right bytes, under a status that says they are not the file.
    Route missing;
    missing.status = 404;
    missing.body = kNewProgram;
    QTest::newRow("404") << good << missing;
    Route other;
    // Same length as kNewProgram but different bytes, so only the hash check can reject it.
    other.body = QByteArray(kNewProgram).replace("new", "bad");
    QTest::newRow("wrong SHA-256") << good << other;
    ReleaseKey stranger;
    // The manifest's hash matches other.body, but the signature comes from a different key, so
    // only the signature check can reject it.
    QTest::newRow("valid SHA-256, signed by another key")
        << m_key.manifest(kNewVersion.toLatin1(), "quorvel", other.body, stranger.sign(other.body))
        << other;
}

void TestWindowUpdate::failedDownload()
{
    QFETCH(QByteArray, manifest);
    QFETCH(Route, release);
    serveManifest(manifest);
    m_server->route(QStringLiteral("/quorvel"), release);
    // The failure message takes no answer, so the three answers go to the first offer, the retry's
    // offer and the retry's ready question.
    m_window = showWindow({Yes, Yes, No});

    // Whatever the cause, the failure ends in kFailed and never reaches the ready question.
    QTRY_COMPARE(m_dialogs->texts(), QStringList({kNewVersionQuestion, kFailed}));
    QCOMPARE(m_dialogs->messages[1].caption, QStringLiteral("提示"));
    // After a failure the window is back to its idle state: panel hidden, Button11 enabled,
    // TabSheet3 showing with the focus on the button.
    QVERIFY(control<QFrame>("Panel6")->isHidden());
    auto *button = control<QPushButton>("Button11");
    QVERIFY(button->isEnabled());
    QCOMPARE(control<QStackedWidget>("PageControl1")->currentWidget()->objectName(),
             QStringLiteral("TabSheet3"));
    QCOMPARE(m_window->focusWidget(), button);
    // A failed download leaves neither bak/ nor the script behind.
    QVERIFY(!QFile::exists(m_programFolder + QStringLiteral("/bak")));
    QVERIFY(!QFile::exists(m_programFolder + QStringLiteral("/update.sh")));

    // Ready for another try, from an empty buffer: the good file alone is saved.
    serveManifest(m_key.manifest(kNewVersion.toLatin1(), "quorvel", kNewProgram));
    serveRelease(kNewProgram);
    // The retry goes through Button11, the explicit check.
    button->click();
    QTRY_COMPARE(m_dialogs->messages.size(), 4);
    QCOMPARE(m_dialogs->texts().mid(2), QStringList({kNewVersionQuestion, kReadyQuestion}));
    // For the truncated row this shows that the bytes of the first attempt were not kept in the
    // saved file.
    QCOMPARE(contents(m_programFolder + QStringLiteral("/bak/quorvel")), kNewProgram);
}

void TestWindowUpdate::slowDownloadShowsProgressAndOffersNoSecondDownload()
{
    // kNewProgram is 58 bytes; adding 15-byte lines until it reaches 600 gives 58 + 37 × 15 = 613,
    // enough for the trickled download to show values between 0 and the maximum.
    QByteArray slow = kNewProgram;
    while (slow.size() < 600)
        slow += "# more padding\n";
    serveManifest(m_key.manifest(kNewVersion.toLatin1(), "quorvel", slow));
    Route trickled;
    trickled.body = slow;
    trickled.trickleMs = 5;
    m_server->route(QStringLiteral("/quorvel"), trickled);
    // No to the ready question keeps the window open, so the later checks see the completed
    // download.
    m_window = showWindow({Yes, No});

    auto *panel = control<QFrame>("Panel6");
    auto *bar = control<QProgressBar>("ProgressBar2");
    auto *button = control<QPushButton>("Button11");
    control<QToolButton>("ToolButton3")->click();
    // Panel6 only becomes visible once the download is under way.
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("更新中"));
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY(bar->value() > 0);
    const int early = bar->value();
    QVERIFY(early < bar->maximum());
    // The bar's maximum is the file size in bytes, 613 here.
    QCOMPARE(bar->maximum(), int(slow.size()));
    // A second, higher value shows the bar follows the download rather than jumping to its end.
    QTRY_VERIFY(bar->value() > early);

    // A check while the download runs (the help command's) offers nothing.
    control<QToolButton>("ToolButton7")->click();
    // The check does fetch the manifest, which is the second request.
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/update.txt")), 2);
    QTRY_COMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->texts(), QStringList({kNewVersionQuestion, kReadyQuestion}));
    // By the time the ready question was asked the bar stood at its maximum, and the panel is
    // still shown.
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!panel->isHidden());
    // Nor does one after it completed.
    control<QToolButton>("ToolButton7")->click();
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/update.txt")), 3);
    QTest::qWait(200);
    QCOMPARE(m_dialogs->messages.size(), 2);
    // Across all three checks the release was fetched once.
    QCOMPARE(m_server->requestCount(QStringLiteral("/quorvel")), 1);
    // No question came without a scripted answer.
    QCOMPARE(m_dialogs->unscripted, 0);
}

void TestWindowUpdate::unwritableProgramFolderIsReported()
{
    serveManifest(m_key.manifest(kNewVersion.toLatin1(), "quorvel", kNewProgram));
    serveRelease(kNewProgram);
    // Only the offer is answered: the folder error comes before any ready question.
    m_dialogs->answers = {Yes};
    // sysfs refuses new files to everyone, root included.
    m_window =
        std::make_unique<MainWindow>(m_dir->filePath(QStringLiteral("DB.sqlite")), m_dialogs);
    // Places the program in /sys, the folder the expected message names.
    m_window->setUpdateTarget({QStringLiteral("/sys/quorvel"), 1, [this] { ++m_programEnded; }});
    m_window->show();

    QTRY_COMPARE(m_dialogs->texts(),
                 QStringList({kNewVersionQuestion, QStringLiteral("无法写入程序目录：/sys")}));
    QVERIFY(control<QFrame>("Panel6")->isHidden());
    QVERIFY(control<QPushButton>("Button11")->isEnabled());
    // A refused write never requests a restart.
    QCOMPARE(m_programEnded, 0);
}

QTEST_MAIN(TestWindowUpdate)
#include "test_windowupdate.moc"
