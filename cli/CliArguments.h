// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The command line of quorvel-cli taken apart: "quorvel-cli [options] COMMAND [options] ARGS".
// Options are the long English names, "--name VALUE" or "--name=VALUE"; the options every
// command takes (--home, --quiet, --report, --help) may stand before or after the command.
struct CliArguments
{
    QString command; // empty: none given
    QStringList arguments;
    QHash<QString, QString> values; // option name without dashes -> value
    QSet<QString> flags;            // flags given, without dashes
    bool help = false;
    // Empty when the line was understood; otherwise the one-line reason for the user.
    QString error;

    bool has(const QString &flag) const { return flags.contains(flag); }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return values.value(name, fallback);
    }
};

// The commands in the order --help lists them.
const QStringList &cliCommands();

CliArguments parseCliArguments(const QStringList &args);

// The help of the program (command empty) or of one command, Chinese with the option names.
QString cliHelp(const QString &command);
