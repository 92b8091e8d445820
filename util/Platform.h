// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The few behaviours that differ between Windows, where the program began, and the platforms
// it is built for now. Nothing outside this file tests for a platform.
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

} // namespace platform
