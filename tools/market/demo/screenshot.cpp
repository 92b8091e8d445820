// SPDX-License-Identifier: MIT
// quorvel-demo-screenshot: runs the program's main window against the demo marketplace, crawls
// the demo Taobao shop, harvests its items and a link that is gone, and saves a picture of the
// window, and optionally one of its run log.
// Usage, without a display: xvfb-run -a -s "-screen 0 1600x1000x24"
//            build/tools/market/demo/quorvel-demo-screenshot docs/screenshot.png [docs/runlog.png]
#include "app/AppStyle.h"
#include "app/MainWindow.h"
#include "harvest/ItemTable.h"
#include "tools/market/demo/DemoMarket.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Handles events until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

template <typename T> T *control(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quorvel-demo-screenshot <picture.png> [<runlog.png>]\n");
        return 2;
    }
    applyVisualStyle(app);
    const QString picture = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString logPicture =
        argc == 3 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
    DemoMarket demo(QStringLiteral(QUORVEL_DEMO_FOLDER));
    if (!demo.start()) {
        std::fprintf(stderr, "demo marketplace: %s\n", qPrintable(demo.error()));
        return 1;
    }
    setAppConfig(demo.config());
    QTemporaryDir home;
    QDir::setCurrent(home.path());

    MainWindow window(home.filePath(QStringLiteral("DB.sqlite")));
    window.show();
    control<QAbstractButton>(window, "ToolButton2")->click();
    control<QLineEdit>(window, "Edit4")->setText(QStringLiteral("小林家居"));
    control<QComboBox>(window, "ComboBox1")->setCurrentIndex(1);
    control<QPlainTextEdit>(window, "edit1")->setPlainText(demo.shopLink());
    control<QAbstractButton>(window, "Button1")->click();
    auto *start = control<QAbstractButton>(window, "Button6");
    auto *count = control<QLabel>(window, "StatusPanel4");
    if (!waitFor([&] { return !count->text().isEmpty() && start->isEnabled(); }, 30000) ||
        window.linkList().count() == 0) {
        std::fprintf(stderr, "the demo shop crawl found nothing\n");
        return 1;
    }
    // An item the shop no longer has: the run log shows why it failed, and the run goes on.
    const int found = window.linkList().count();
    window.appendLinkIfNew(demo.server().url(QStringLiteral("/item.htm?id=404")));
    start->click();
    const int expected = found + 1;
    if (!waitFor([&] { return window.itemTable().rowCount() == expected && start->isEnabled(); },
                 60000)) {
        std::fprintf(stderr, "the demo harvest did not finish\n");
        return 1;
    }
    // A few rows unticked, as a user choosing what to export would leave them.
    window.itemTable().setCell(ItemTable::ColSelect, 3, QString());
    window.itemTable().setCell(ItemTable::ColSelect, 6, QString());
    waitFor([] { return false; }, 1500); // let the view and the pages settle
    if (!window.grab().save(picture)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
        return 1;
    }
    if (logPicture.isEmpty())
        return 0;
    control<QAbstractButton>(window, "ToolButton4")->click();
    waitFor([] { return false; }, 500);
    if (!window.grab().save(logPicture)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(logPicture));
        return 1;
    }
    return 0;
}
