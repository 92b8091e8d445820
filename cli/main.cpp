// SPDX-License-Identifier: MIT
// quorvel-cli: the window's work from a script or a scheduler, with no display.
#include "cli/CliArguments.h"
#include "cli/CliTool.h"
#include "util/Config.h"
#include "util/Platform.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    CliArguments arguments = parseCliArguments(args);

    // Pictures are stamped with the watermark through Qt Gui, which wants a platform: the
    // offscreen one needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (arguments.command == QLatin1String("export") ||
        arguments.command == QLatin1String("pictures")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The name another process's refusal shows for this one.
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-cli"));
    const Config config = Config::load(Config::defaultPath());
    setAppConfig(config);
    CliTool tool(std::move(arguments), config,
                 qEnvironmentVariable("QUORVEL_HOME", platform::programFolder()));
    return tool.run();
}
