// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliArguments.h"
#include "cli/FailureReport.h"
#include "cli/WorkingFiles.h"
#include "util/Config.h"
#include "util/DataSource.h"
#include "util/LinkKind.h"

#include <QObject>

#include <optional>

class CliWindow;
class LinkEntry;
class StopSignals;

// The commands of quorvel-cli on one working directory. run() gives the exit status: 0 done,
// 1 something failed (listed at the end), 2 a usage error, 128 + the signal number when SIGINT
// or SIGTERM stopped it.
class CliTool : public QObject
{
    Q_OBJECT

public:
    enum ExitStatus
    {
        Done = 0,
        Failed = 1,
        UsageError = 2,
    };

    // home: the working directory unless --home names another.
    CliTool(CliArguments arguments, Config config, const QString &home, QObject *parent = nullptr);
    ~CliTool() override;

    int run();

private:
    // How long a stopped command waits for its workers before it saves what it has.
    static constexpr int kStopWaitMs = 30000;
    // Data for scripts, on standard output.
    static void writeOut(const QByteArray &bytes);

    int addLinks();
    int showLinks();
    int harvest();
    int listItems();
    int selectRows();
    int exportPackage();
    int downloadPictures();

    int usageError(const QString &reason) const;
    std::optional<DataSource> chosenSource(QString *error) const;
    // Opens the working files and reads the chosen data source; on failure, no source and the
    // exit status in refused (the reason already told).
    std::optional<DataSource> openWithChosenSource(int &refused);
    // Creates the --out folder with its parents; false, with the reason told, when it cannot.
    bool makeOutputFolder(const QString &out);
    // Crawls one shop or category link into the list; false when the command was stopped.
    bool crawl(LinkEntry &entry, CliWindow &window, const QString &link, LinkKind kind,
               DataSource source);
    void reportHarvestFailures(const QStringList &links, int firstNewRow);
    // Tells the user what went wrong and gives the exit status of the command.
    int finish(const QStringList &saveErrors);
    void tell(const QString &text) const;
    void progress(const QString &text) const;

    const CliArguments m_args;
    const Config m_config;
    WorkingFiles m_files;
    FailureReport m_failures;
    StopSignals *m_stop;
};
