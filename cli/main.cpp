// SPDX-License-Identifier: MIT
// quorvel-cli: the window's work from a script or a scheduler, with no display.
#include "cli/CliArguments.h"
#include "cli/CliTool.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The name another process's refusal shows for this one.
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-cli"));
    const Config config = Config::load(Config::defaultPath());
    setAppConfig(config);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    CliTool tool(parseCliArguments(args), config,
                 qEnvironmentVariable("QUORVEL_HOME", platform::programFolder()));
    return tool.run();
}
