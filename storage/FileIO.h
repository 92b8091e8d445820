// SPDX-License-Identifier: MIT
#pragma once

#include "storage/StateFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Whole-file reads and writes of the state files.

// Writes the bytes to a temporary file beside path and renames it over path once all of them
// are on disk; on any failure the earlier file stays as it was and no temporary file remains.
StateResult writeFileAtomically(const QString &path, QByteArrayView bytes);

struct FileBytes
{
    QByteArray bytes;
    QString error; // empty when the file was read
};
FileBytes readWholeFile(const QString &path);
