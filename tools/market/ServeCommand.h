// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace market {

// The command line of a marketplace server program: [--port N] [--config FILE] <folder>.
struct ServeArguments
{
    int port = 0; // 0: any free port
    QString folder;
    QString configPath; // only where the program accepts --config
};

// No value when the arguments do not fit (an unknown option, a bad port, no folder).
std::optional<ServeArguments> parseServeArguments(const QStringList &args, bool acceptConfig);

// Runs a server program until SIGINT or SIGTERM: start() starts the servers (their threads are
// created with the stop signals blocked, so only this thread receives them) and returns false
// on failure, which ends the program with 1; stop() runs once a stop signal has come.
int serveUntilStopped(const std::function<bool()> &start, const std::function<void()> &stop);

} // namespace market
