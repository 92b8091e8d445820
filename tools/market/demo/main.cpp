// SPDX-License-Identifier: MIT
// quorvel-demo-market: serves the demo shops on 127.0.0.1 until interrupted, and writes the
// configuration that points the program at them.
#include "tools/market/ServeCommand.h"
#include "tools/market/demo/DemoMarket.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    // Exit status 2 marks a command-line error, which keeps it apart from the 1 that
    // serveUntilStopped returns when starting fails.
    std::fprintf(stderr, "usage: quorvel-demo-market [--port N] [--config FILE] <demo folder>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<market::ServeArguments> args =
        market::parseServeArguments(QCoreApplication::arguments().mid(1), true);
    if (!args)
        return usage();
    DemoMarket demo(args->folder);
    return market::serveUntilStopped(
        [&] {
            if (!demo.start(args->port)) {
                std::fprintf(stderr, "quorvel-demo-market: %s\n", qPrintable(demo.error()));
                return false;
            }
            // The configuration is written only after start, once the port is known. A write
            // failure makes serveUntilStopped return 1.
            if (!args->configPath.isEmpty() && !demo.config().saveChanges(args->configPath)) {
                std::fprintf(stderr, "quorvel-demo-market: cannot write %s\n",
                             qPrintable(args->configPath));
                return false;
            }
            std::printf("demo shops at %s\n", qPrintable(demo.shopLink()));
            // stdout is flushed so that a process reading it through a pipe sees the address at
            // once, while the server keeps running until a stop signal.
            std::fflush(stdout);
            return true;
        },
        [&] { demo.server().stop(); });
}
