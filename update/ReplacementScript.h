// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// How the program file is to be replaced by a verified download once the program has ended.
struct ReplacementPlan
{
    QString programPath;    // the program file to replace, absolute
    QString downloadedPath; // the verified new program file, absolute
    qint64 processId = 0;   // the running program; nothing changes before it has ended
    bool restart = false;   // start the new program once it is in place
    int waitSeconds = 60;   // how long to wait for the program to end before giving up
};

// The POSIX sh script that carries out the plan. It waits for the process to end (giving up,
// with nothing changed, after plan.waitSeconds), keeps the old program as bak/<name>.old,
// copies the new file to a temporary name in the program's folder and renames it into place,
// so the program file is never seen half written; the new file gets the execute bit. With
// restart it then starts the program in its folder (the old one when the replacement failed).
// It deletes itself in every case.
QByteArray posixReplacementScript(const ReplacementPlan &plan);

// The Windows form, update.bat in the program's folder: it retries deleting the program file
// until the program has ended, copies .\bak\Quorvel.exe into the folder, starts the new program
// when restart is set, and deletes itself. Lines end in CR LF; the text is in code page 936.
QByteArray windowsReplacementBatch(const QString &programPath, bool restart);
