// SPDX-License-Identifier: MIT
// quorvel-demo-market: serves the demo shops on 127.0.0.1 until interrupted, and writes the
// configuration that points the program at them.
#include "tools/market/demo/DemoMarket.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quorvel-demo-market [--port N] [--config FILE] <demo folder>\n");
    return 2;
}

// The program's configuration file: every marketplace host at the demo server.
bool writeConfig(const QString &path, const Config &config)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QString text = QStringLiteral("[values]\nHead=%1\n\n[hosts]\ntaobaoItem=%2\n"
                                        "taobaoShopDomain=%2\npostage=%2\nproperty=%2\n"
                                        "detailData=%2\nalibabaOffer=%2\nalibabaShopDomain=%2\n"
                                        "pictureOld=%2\npictureNew=%2\n")
                             .arg(config.Head, config.taobaoItemHost);
    return file.write(text.toUtf8()) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int port = 0;
    QString configPath;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--port" && i + 1 < args.size()) {
            bool ok = false;
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return usage();
        } else if (args.at(i) == u"--config" && i + 1 < args.size()) {
            configPath = args.at(++i);
        } else if (folder.isEmpty() && !args.at(i).startsWith(u"-")) {
            folder = args.at(i);
        } else {
            return usage();
        }
    }
    if (folder.isEmpty())
        return usage();

    // Block the stop signals before the server's threads start, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DemoMarket demo(folder);
    if (!demo.start(port)) {
        std::fprintf(stderr, "quorvel-demo-market: %s\n", qPrintable(demo.error()));
        return 1;
    }
    if (!configPath.isEmpty() && !writeConfig(configPath, demo.config())) {
        std::fprintf(stderr, "quorvel-demo-market: cannot write %s\n", qPrintable(configPath));
        return 1;
    }
    std::printf("demo shops at %s\n", qPrintable(demo.shopLink()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    demo.server().stop();
    return 0;
}
