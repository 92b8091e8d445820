// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The few behaviours that differ between Windows, where the program began, and the platforms
// it is built for now. Nothing outside this file tests for a platform.
struct ReplacementPlan;

namespace platform {

// Joins a folder and a name with the platform's separator.
QString joinPath(const QString &folder, const QString &name);

// The folder of the running program file (where the page cache and configuration lie).
QString programFolder();

// A local file's address for an HTML page: "file://" + the absolute path.
QString localFileUrl(const QString &path);

// The running program's version as four decimal numbers joined by dots.
QString programVersion();

// True when the file exists and another party holds it open for writing (an advisory lock),
// or it cannot be opened for writing at all.
bool fileLockedByOther(const QString &path);

// Writes the script that replaces the program file by a verified download (update.sh beside
// the program file; update.bat on Windows) and starts it detached, so that it outlives the
// program. Returns the message to show when that cannot be done, empty when the script runs.
[[nodiscard]] QString startReplacement(const ReplacementPlan &plan);

} // namespace platform
