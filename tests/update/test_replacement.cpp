// SPDX-License-Identifier: MIT
#include "update/ReplacementScript.h"
#include "util/CodePage936.h"
#include "util/Platform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Stand-ins for the old and the new program file: each says which one ran, in the folder it
// was started in.
const QByteArray kOldProgram = "#!/bin/sh\necho old > started\n";
// Both scripts write into a relative file. The restart check looks for it in the program folder,
// so it only passes if the new program is started with that folder as its working directory.
const QByteArray kNewProgram = "#!/bin/sh\necho new > started\n";

// A missing or unreadable file reads as empty, which differs from both programs, so a vanished
// program fails the comparisons rather than stopping the test.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns false on a failed open, a short write or a failed permission change, and that leaves
// ProgramFolder::ready false.
bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

// Yields 0 when stat fails. Comparing inodes before and after the update tells a rename into place
// from a rewrite of the same file.
ino_t inode(const QString &path)
{
    struct stat status = {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A program folder with the old program in it and the verified download in its bak folder.
struct ProgramFolder
{
    // The download is written without the owner execute bit, so the later ExeOwner check proves
    // the replacement makes the new program executable.
    explicit ProgramFolder(const QString &name)
    {
        folder = scratch.filePath(name);
        program = folder + QStringLiteral("/quorvel");
        download = folder + QStringLiteral("/bak/quorvel");
        script = folder + QStringLiteral("/update.sh");
        started = folder + QStringLiteral("/started");
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        ready = scratch.isValid() && QDir().mkpath(folder + QStringLiteral("/bak")) &&
                writeFile(program, kOldProgram, executable) &&
                writeFile(download, kNewProgram, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Destroying the temporary folder deletes the program folder and anything the script left
    // behind.
    QTemporaryDir scratch;
    QString folder, program, download, script, started;
    bool ready = false;
};

// The running program the script waits for.
struct RunningProgram
{
    // A sleeping child gives the script a live process id to wait on. It outlasts every wait the
    // tests make unless end() is called.
    RunningProgram()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted();
    }
    // Waiting after the kill reaps the child, so its process id stops existing instead of
    // lingering as a zombie while the script polls.
    void end()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
};

} // namespace

class TestReplacement : public QObject
{
    Q_OBJECT

private slots:
    void replacesOnceProgramEnded_data();
    void replacesOnceProgramEnded();
    void programStillRunningAfterWaitChangesNothing();
    void unwritableProgramFolderIsReported();
    void windowsBatch_data();
    void windowsBatch();
};

// Blanks, non-ASCII characters and a single quote in the folder name exercise how the script
// quotes its paths.
void TestReplacement::replacesOnceProgramEnded_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("restart");

    QTest::newRow("Yes: restart") << "quorvel" << true;
    QTest::newRow("No: no restart") << "quorvel" << false;
    QTest::newRow("folder name with blanks") << "Quorvel 程序 目录" << true;
    QTest::newRow("folder name with a quote") << "it's mine" << true;
}

void TestReplacement::replacesOnceProgramEnded()
{
    QFETCH(QString, folderName);
    QFETCH(bool, restart);

    ProgramFolder fixture(folderName);
    QVERIFY(fixture.ready);
    RunningProgram running;
    const ino_t oldInode = inode(fixture.program);

    // An empty string means the script was started. The last field is 60 here; the test below cuts
    // it to 1 and expects the script to give up while the program still runs.
    QCOMPARE(platform::startReplacement(
                 {fixture.program, fixture.download, running.process.processId(), restart, 60}),
             QString());

    // The script looks once a second; while the program runs, nothing may change.
    QTest::qWait(1500);
    // After 1500 ms the script has looked at least once, and it must have left both the old
    // program and itself in place.
    QCOMPARE(contents(fixture.program), kOldProgram);
    QVERIFY(QFile::exists(fixture.script));

    running.end();
    // The script deleting itself marks the end of its work. Up to 10 s is allowed after the
    // process is killed.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(fixture.script), 10000);
    QCOMPARE(contents(fixture.program), kNewProgram);
    QVERIFY(QFileInfo(fixture.program).permissions() & QFile::ExeOwner);
    // The replaced program is kept next to the download as bak/quorvel.old.
    QCOMPARE(contents(fixture.folder + QStringLiteral("/bak/quorvel.old")), kOldProgram);
    // Renamed into place, not written over: a reader never sees a half-copied program.
    QVERIFY(inode(fixture.program) != oldInode);
    if (restart) {
        QTRY_COMPARE_WITH_TIMEOUT(contents(fixture.started), QByteArray("new\n"), 10000);
    } else {
        // Half a second gives a wrongly started program time to write its started file before the
        // absence of that file is checked.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(fixture.started));
    }
    // Nothing else is left in the folder: no temporary copy, no script.
    QStringList expected = {QStringLiteral("bak"), QStringLiteral("quorvel")};
    if (restart)
        expected << QStringLiteral("started");
    // Hidden entries are listed too, so a leftover dot-file would show. Name order puts bak,
    // quorvel and started in that sequence.
    QCOMPARE(QDir(fixture.folder)
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             expected);
}

void TestReplacement::programStillRunningAfterWaitChangesNothing()
{
    ProgramFolder fixture(QStringLiteral("quorvel"));
    QVERIFY(fixture.ready);
    RunningProgram running;

    // With 1 instead of 60, the script must end on its own while the process is still running.
    QCOMPARE(platform::startReplacement(
                 {fixture.program, fixture.download, running.process.processId(), true, 1}),
             QString());

    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(fixture.script), 10000);
    // The script ends without ending the program it waited for.
    QCOMPARE(running.process.state(), QProcess::Running);
    QCOMPARE(contents(fixture.program), kOldProgram);
    // No quorvel.old means not even the first step of the replacement ran.
    QVERIFY(!QFile::exists(fixture.folder + QStringLiteral("/bak/quorvel.old")));
    // A restart was requested, yet nothing may be started when the replacement did not happen.
    QTest::qWait(500);
    QVERIFY(!QFile::exists(fixture.started));
}

void TestReplacement::unwritableProgramFolderIsReported()
{
    // sysfs refuses new files to everyone, root included.
    const QString message = platform::startReplacement(
        {QStringLiteral("/sys/quorvel"), QStringLiteral("/sys/bak/quorvel"), 1, true, 60});
    // The expected text reads "cannot write to the program folder:". It ends with the folder of
    // the program path, /sys, rather than with the file.
    QCOMPARE(message, QStringLiteral("无法写入程序目录：/sys"));
}

void TestReplacement::windowsBatch_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QString>("expected");

    // The batch deletes the old program until it is gone and copies the download from .\bak,
    // relative to its working folder, until the program exists. It then optionally starts the
    // program and finally deletes itself through %0.
    const QString withRestart =
        QStringLiteral("@echo off\r\n"
                       ":try\r\n"
                       "del \"C:\\Program Files\\Quorvel\\Quorvel.exe\"\r\n"
                       "if exist \"C:\\Program Files\\Quorvel\\Quorvel.exe\" goto try\r\n"
                       ":loop\r\n"
                       "copy \".\\bak\\Quorvel.exe\"  \"C:\\Program Files\\Quorvel\\\"\r\n"
                       "if not exist \"C:\\Program Files\\Quorvel\\Quorvel.exe\" goto loop\r\n"
                       "start \"\" \"C:\\Program Files\\Quorvel\\Quorvel.exe\"\r\n"
                       "del %0\r\n");
    QTest::newRow("Yes: nine lines, the program started again")
        << "C:\\Program Files\\Quorvel\\Quorvel.exe" << true << withRestart;
    // Without a restart only the start line is missing, so this row is derived from the nine-line
    // text.
    QTest::newRow("closed with a pending update: eight lines")
        << "C:\\Program Files\\Quorvel\\Quorvel.exe" << false
        << QString(withRestart)
               .remove(
                   QStringLiteral("start \"\" \"C:\\Program Files\\Quorvel\\Quorvel.exe\"\r\n"));
    QTest::newRow("Chinese folder name")
        << "D:\\软件\\Quorvel.exe" << false
        << QStringLiteral("@echo off\r\n:try\r\ndel \"D:\\软件\\Quorvel.exe\"\r\n"
                          "if exist \"D:\\软件\\Quorvel.exe\" goto try\r\n:loop\r\n"
                          "copy \".\\bak\\Quorvel.exe\"  \"D:\\软件\\\"\r\n"
                          "if not exist \"D:\\软件\\Quorvel.exe\" goto loop\r\ndel %0\r\n");
}

void TestReplacement::windowsBatch()
{
    QFETCH(QString, programPath);
    QFETCH(bool, restart);
    QFETCH(QString, expected);

    // The expected text is converted to code page 936 bytes. Non-ASCII names must therefore come
    // out in that encoding, and every byte, the doubled blank and CR LF included, must match.
    QCOMPARE(windowsReplacementBatch(programPath, restart), toCodePage936(expected));
}

QTEST_GUILESS_MAIN(TestReplacement)
#include "test_replacement.moc"
