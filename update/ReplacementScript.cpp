// SPDX-License-Identifier: MIT
#include "update/ReplacementScript.h"

#include "util/CodePage936.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// A single-quoted sh word: nothing inside is expanded; a quote is closed, escaped and reopened.
QByteArray shellQuoted(const QString &text)
{
    // The path becomes bytes in the local file-name encoding, as sh and the file system see it.
    // For example, it's becomes 'it'\''s'.
    QByteArray quoted = QFile::encodeName(text);
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

// The script proper; the values it works on are assigned in front of it.
const char kPosixScriptBody[] = R"(
trap 'rm -f "$0"' EXIT

waited=0
while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge "$wait_seconds" ]; then
        exit 1
    fi
    sleep 1
    waited=$((waited + 1))
done

temporary="$program.update-$$"
status=1
if mkdir -p "$bak_folder" &&
    cp "$download" "$temporary" &&
    chmod +x "$temporary" &&
    cp -p "$program" "$backup" &&
    mv -f "$temporary" "$program"; then
    status=0
fi
rm -f "$temporary"

if [ "$restart" = 1 ]; then
    (cd "$folder" && exec "$program" </dev/null >/dev/null 2>&1) &
fi
exit "$status"
)";

} // namespace

QByteArray posixReplacementScript(const ReplacementPlan &plan)
{
    const QFileInfo program(plan.programPath);
    const QString folder = program.absolutePath();
    // For /opt/q/quorvel this gives folder /opt/q, bak_folder /opt/q/bak and backup
    // /opt/q/bak/quorvel.old.
    const QString bakFolder = folder + QStringLiteral("/bak");
    QByteArray script = "#!/bin/sh\n"
                        "# Replaces the program file with its verified update once it has ended.\n";
    script += "program=" + shellQuoted(program.absoluteFilePath()) + '\n';
    script += "folder=" + shellQuoted(folder) + '\n';
    script += "download=" + shellQuoted(plan.downloadedPath) + '\n';
    script += "bak_folder=" + shellQuoted(bakFolder) + '\n';
    script +=
        "backup=" + shellQuoted(bakFolder + u'/' + program.fileName() + QStringLiteral(".old")) +
        '\n';
    // pid, restart and wait_seconds are plain numbers, so they go in unquoted.
    script += "pid=" + QByteArray::number(plan.processId) + '\n';
    script += "restart=" + QByteArray(plan.restart ? "1" : "0") + '\n';
    script += "wait_seconds=" + QByteArray::number(plan.waitSeconds) + '\n';
    // The body comes after the assignments, so it reads them as ordinary variables. Its temporary
    // file sits in the program's own folder, so the final mv stays a rename within one file
    // system.
    script += kPosixScriptBody;
    return script;
}

QByteArray windowsReplacementBatch(const QString &programPath, bool restart)
{
    // The path is split at the last separator of either kind: C:\Q\Quorvel.exe gives cut 4 and
    // folder "C:\Q\". With no separator, cut is -1 and the folder is empty.
    const qsizetype cut = std::max(programPath.lastIndexOf(u'\\'), programPath.lastIndexOf(u'/'));
    const QString folder = programPath.left(cut + 1);
    const QString quotedProgram = u'"' + programPath + u'"';

    // del fails while the running program holds its file, so the try loop repeats until the
    // program has ended. The loop label then repeats the copy until the program file exists again.
    QStringList lines = {
        QStringLiteral("@echo off"),
        QStringLiteral(":try"),
        QStringLiteral("del ") + quotedProgram,
        QStringLiteral("if exist ") + quotedProgram + QStringLiteral(" goto try"),
        QStringLiteral(":loop"),
        QStringLiteral("copy \".\\bak\\Quorvel.exe\"  \"") + folder + u'"',
        QStringLiteral("if not exist ") + quotedProgram + QStringLiteral(" goto loop"),
    };
    if (restart)
        lines << QStringLiteral("start \"\" ") + quotedProgram;
    // %0 is the batch file's own name, so deleting it is the last step.
    lines << QStringLiteral("del %0");
    // The CR LF endings and the code page 936 encoding apply to the whole text, the paths
    // included.
    return toCodePage936(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
