// SPDX-License-Identifier: MIT
// quorvel-market: serves a folder of marketplace pages on 127.0.0.1 until interrupted.
#include "tools/market/MarketServer.h"
#include "tools/market/ServeCommand.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<market::ServeArguments> args =
        market::parseServeArguments(QCoreApplication::arguments().mid(1), false);
    // A folder argument that does not exist or is not a directory is handled as a usage error,
    // with exit status 2.
    if (!args || !QFileInfo(args->folder).isDir()) {
        std::fprintf(stderr, "usage: quorvel-market [--port N] <folder>\n");
        return 2;
    }
    // The path is made absolute so the printed line shows the full folder.
    const QString folder = QFileInfo(args->folder).absoluteFilePath();
    market::MarketServer server;
    return market::serveUntilStopped(
        [&] {
            // The folder is set before start(), while no request can arrive yet.
            server.serveFolder(folder);
            if (!server.start(args->port)) {
                // The message names the requested port, which is 0 when any free one was asked
                // for.
                std::fprintf(stderr, "quorvel-market: cannot listen on 127.0.0.1:%d\n", args->port);
                return false;
            }
            std::printf("serving %s on %s\n", qPrintable(folder),
                        qPrintable(server.url(QStringLiteral("/"))));
            std::fflush(stdout);
            return true;
        },
        [&] { server.stop(); });
}
