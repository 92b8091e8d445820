// SPDX-License-Identifier: MIT
#include "app/AppStyle.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "storage/WorkingFolderLock.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Without a display Qt would abort with a message about platform plugins; say it plainly.
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Chromium refuses to run its sandbox as root, and the embedded browser would end the program;
// an administrator's session (a container, a test machine) runs the browser without it.
void allowBrowserAsRoot()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("Quorvel needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set.\nStart it from a desktop session, or under Xvfb: xvfb-run -a "
                   "scripts/run.sh\n",
                   stderr);
        return 1;
    }
    allowBrowserAsRoot();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    applyVisualStyle(app);
    loadQtTranslations(app);
    setAppConfig(Config::load(Config::defaultPath()));
    // The state files (settings, item table, link list) are kept in the working directory:
    // the program's folder unless QUORVEL_HOME names another.
    const QString home = qEnvironmentVariable("QUORVEL_HOME", platform::programFolder());
    QDir().mkpath(home);
    QDir::setCurrent(home);
    // The command line may be working on the same files; two writers would lose one's work.
    WorkingFolderLock lock(home);
    if (!lock.tryLock()) {
        QMessageBox::warning(nullptr, QStringLiteral("提示"), lock.refusal());
        return 1;
    }

    MainWindow window;
    window.show();
    return app.exec();
}
