// SPDX-License-Identifier: MIT
#include "util/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

} // namespace platform
