// SPDX-License-Identifier: MIT
// quorvel-market: serves a folder of marketplace pages on 127.0.0.1 until interrupted.
#include "tools/market/MarketServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quorvel-market [--port N] <folder>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int port = 0;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--port" && i + 1 < args.size()) {
            bool ok = false;
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return usage();
        } else if (folder.isEmpty() && !args.at(i).startsWith(u"-")) {
            folder = args.at(i);
        } else {
            return usage();
        }
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return usage();

    // Block the stop signals before the server's threads start, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    market::MarketServer server;
    server.serveFolder(QFileInfo(folder).absoluteFilePath());
    if (!server.start(port)) {
        std::fprintf(stderr, "quorvel-market: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("serving %s on %s\n", qPrintable(QFileInfo(folder).absoluteFilePath()),
                qPrintable(server.url(QStringLiteral("/"))));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
