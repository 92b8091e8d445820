// SPDX-License-Identifier: MIT
#include "tools/market/ServeCommand.h"

#include <csignal>

std::optional<market::ServeArguments> market::parseServeArguments(const QStringList &args,
                                                                  bool acceptConfig)
{
    ServeArguments parsed;
    // Options may come in any order around the one folder: "--port 8080 shop" gives port 8080 and
    // folder "shop". A second folder, an unknown option, "--config" where it is not accepted, or
    // an option with no value after it yields no value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--port" && i + 1 < args.size()) {
            bool ok = false;
            parsed.port = args.at(++i).toInt(&ok);
            // toInt clears ok for text such as "abc", and the range check then turns down any port
            // number outside 0 to 65535.
            if (!ok || parsed.port < 0 || parsed.port > 65535)
                return std::nullopt;
        } else if (acceptConfig && args.at(i) == u"--config" && i + 1 < args.size()) {
            parsed.configPath = args.at(++i);
        } else if (parsed.folder.isEmpty() && !args.at(i).startsWith(u"-")) {
            parsed.folder = args.at(i);
        } else {
            return std::nullopt;
        }
    }
    if (parsed.folder.isEmpty())
        return std::nullopt;
    return parsed;
}

int market::serveUntilStopped(const std::function<bool()> &start, const std::function<void()> &stop)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before start(), so the threads it creates inherit the mask. The
    // signals then stay pending for sigwait here instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!start())
        return 1;
    int received = 0;
    sigwait(&stopSignals, &received);
    stop();
    return 0;
}
