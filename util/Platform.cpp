// SPDX-License-Identifier: MIT
#include "util/Platform.h"

#include "update/ReplacementScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString joined = folder;
    if (!joined.endsWith(QDir::separator()) && !joined.endsWith(u'/'))
        joined += QDir::separator();
    return joined + name;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString localFileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

QString programVersion()
{
    return QStringLiteral(QUORVEL_VERSION);
}

bool fileLockedByOther(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (access(native.constData(), F_OK) != 0)
        return false;
    const int fd = open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Open-file-description locks see record locks of every other open of the file, this
    // process's own included; flock() locks live apart from them and are asked separately.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    if (!held) {
        held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held)
            flock(fd, LOCK_UN);
    }
    close(fd);
    return held;
}

QString startReplacement(const ReplacementPlan &plan)
{
    const QString folder = QFileInfo(plan.programPath).absolutePath();
#ifdef Q_OS_WIN
    const QString scriptPath = joinPath(folder, QStringLiteral("update.bat"));
    const QByteArray script = windowsReplacementBatch(plan.programPath, plan.restart);
    const QString interpreter = QStringLiteral("cmd.exe");
    const QStringList arguments = {QStringLiteral("/c"), scriptPath};
#else
    const QString scriptPath = joinPath(folder, QStringLiteral("update.sh"));
    const QByteArray script = posixReplacementScript(plan);
    const QString interpreter = QStringLiteral("/bin/sh");
    const QStringList arguments = {scriptPath};
#endif
    // The script renames the new file into this folder; a folder it cannot write to would leave
    // the old program in place without a word, so the script's own write is the test.
    QSaveFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.commit())
        return QStringLiteral("无法写入程序目录：") + QDir::toNativeSeparators(folder);
    if (!QProcess::startDetached(interpreter, arguments, folder)) {
        QFile::remove(scriptPath);
        return QStringLiteral("无法启动更新脚本：") + QDir::toNativeSeparators(scriptPath);
    }
    return {};
}

} // namespace platform
