// SPDX-License-Identifier: MIT
#include "util/DigitsAndDigest.h"
#include "util/Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another process that holds a write lock on the file until it is released; the program
// exporting while a spreadsheet holds its previous export open is the case this mirrors.
class LockingProcess
{
public:
    // The child opens the file and tries to take a write lock over all of it. It reports 'y' or
    // 'n' through ready, then blocks reading release until the parent closes its end. When it
    // exits, the lock is dropped.
    explicit LockingProcess(const QString &path)
    {
        const QByteArray native = QFile::encodeName(path);
        int ready[2];
        int release[2];
        // If a pipe cannot be made, no child is created, m_child stays -1 and locked() reports
        // false.
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            // Only async-signal-safe calls in the child of a threaded process.
            close(ready[0]);
            close(release[1]); // so that the parent's close reads as the end of the pipe
            const int fd = open(native.constData(), O_RDWR);
            // With l_start and l_len left at 0, the lock runs from the start of the file to its
            // end, however long the file grows.
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // F_SETLK does not wait: if the lock cannot be taken, the child reports 'n' at once.
            const char state = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t sent = write(ready[1], &state, 1);
            char done;
            // Blocks until the parent closes m_release, at which point read returns end of file.
            [[maybe_unused]] ssize_t got = read(release[0], &done, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char state = 'n';
        // Blocks until the child reports. If the child dies before writing, read returns 0 and
        // locked() stays false.
        m_locked = read(ready[0], &state, 1) == 1 && state == 'y';
        close(ready[0]);
    }
    ~LockingProcess()
    {
        // There is no child to release or wait for when fork or a pipe failed.
        if (m_child <= 0)
            return;
        close(m_release);
        // Waiting for the child to exit guarantees its lock is gone once the destructor returns,
        // which fileInUseByOtherProcess relies on.
        waitpid(m_child, nullptr, 0);
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_locked = false;
};

} // namespace

class TestDigitsAndDigest : public QObject
{
    Q_OBJECT

private slots:
    void md5_data();
    void md5();
    void digits_data();
    void digits();
    void fileInUse();
    void fileInUseByOtherProcess();
};

void TestDigitsAndDigest::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // The test suite of RFC 1321, written in upper case.
    QTest::newRow("empty") << ""
                           << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("a") << "a"
                       << "0CC175B9C0F1B6A831C399E269772661";
    QTest::newRow("abc") << "abc"
                         << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("message digest") << "message digest"
                                    << "F96B697D7CB7938D525A2F31AAF161D0";
    QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz"
                              << "C3FCD3D76192E4007DFB496CCA67E13B";
    QTest::newRow("alphanumeric")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        << "D174AB98D277D9F5A5611C2C9F419D9F";
    QTest::newRow("digits") << QString(QStringLiteral("1234567890")).repeated(8)
                            << "57EDF4A22BE3C955AC49DA2E2107B67A";
    // Chinese text is digested as its GBK bytes, two per character.
    QTest::newRow("chinese") << "中文"
                             << "BCCE109775E8E1972E9F5FCDA3E12895";
    QTest::newRow("title") << "淘宝网宝贝"
                           << "8CFAE5201056D522BFDDA418D7B44CE4";
    QTest::newRow("picture address") << "http://img.alicdn.com/bao/uploaded/i1/T1abc.jpg"
                                     << "DCE7AA641A18EC51E42E7098C6EF4204";
}

void TestDigitsAndDigest::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(md5HexOfText(text), digest);
}

void TestDigitsAndDigest::digits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDigits");
    QTest::addColumn<int>("value"); // with the default -7
    // Empty text counts as all digits, yet it converts to the default.
    QTest::newRow("empty") << "" << true << -7;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("page count") << "23" << true << 23;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // One past 2147483647, the largest int, is still all digits, but it overflows, so the default
    // -7 comes back.
    QTest::newRow("one beyond") << "2147483648" << true << -7;
    QTest::newRow("far beyond") << "99999999999999999999" << true << -7;
    // Signs, blanks, letters and a hex prefix all make the text not all digits.
    QTest::newRow("minus") << "-1" << false << -7;
    QTest::newRow("plus") << "+1" << false << -7;
    QTest::newRow("leading blank") << " 1" << false << -7;
    QTest::newRow("trailing blank") << "1 " << false << -7;
    QTest::newRow("letter") << "12a" << false << -7;
    QTest::newRow("hex") << "0x1F" << false << -7;
    // Other Unicode decimal digits are refused too: only ASCII 0 to 9 count.
    QTest::newRow("full-width digits") << "１２" << false << -7;
    QTest::newRow("arabic-indic digits") << "١٢" << false << -7;
}

void TestDigitsAndDigest::digits()
{
    QFETCH(QString, text);
    QFETCH(bool, isDigits);
    QFETCH(int, value);
    QCOMPARE(isAllDigits(text), isDigits);
    QCOMPARE(digitsToInt(text, -7), value);
}

void TestDigitsAndDigest::fileInUse()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("QRD_20240101.csv"));
    QVERIFY(!platform::fileLockedByOther(path)); // no file

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QVERIFY(!platform::fileLockedByOther(path)); // nobody holds it
    QCOMPARE(QFile(path).size(), 1);             // the test open leaves the file as it was

    // Locks taken through another descriptor of this very process count too.
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR);
    QVERIFY(fd >= 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An open file description lock conflicts with any other open of the file, even one in this
    // same process. A classic per-process fcntl lock does not, which is why the cross-process case
    // needs a child.
    QCOMPARE(fcntl(fd, F_OFD_SETLK, &lock), 0);
    QVERIFY(platform::fileLockedByOther(path));
    lock.l_type = F_UNLCK;
    QCOMPARE(fcntl(fd, F_OFD_SETLK, &lock), 0);
    QVERIFY(!platform::fileLockedByOther(path));
    // flock locks are detected as well as fcntl ones.
    QCOMPARE(flock(fd, LOCK_EX | LOCK_NB), 0);
    QVERIFY(platform::fileLockedByOther(path));
    QCOMPARE(flock(fd, LOCK_UN), 0);
    QVERIFY(!platform::fileLockedByOther(path));
    close(fd);

    // A folder of that name cannot be opened for writing either.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.csv")));
    QVERIFY(platform::fileLockedByOther(folder.filePath(QStringLiteral("folder.csv"))));
}

void TestDigitsAndDigest::fileInUseByOtherProcess()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file must exist before the child opens it, since the child opens it without O_CREAT.
    file.close();
    {
        LockingProcess other(path);
        // If the child could not lock the file, the check below would prove nothing.
        QVERIFY(other.locked());
        QVERIFY(platform::fileLockedByOther(path));
    }
    // The destructor reaped the child at the end of the block, so its lock no longer exists.
    QVERIFY(!platform::fileLockedByOther(path));
}

QTEST_APPLESS_MAIN(TestDigitsAndDigest)
#include "test_digitsanddigest.moc"
