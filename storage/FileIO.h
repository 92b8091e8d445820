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

// Writes a state file as writeFileAtomically does, then its digest file. The earlier digest is
// removed after the new bytes are on disk and before they replace the file, so a crash between
// the file and its digest leaves a file without a digest (read unchecked, as an older save is),
// never a good file beside a digest it does not match. A failure to write the digest is
// reported; the file itself is saved by then.
StateResult writeStateFile(const QString &path, QByteArrayView bytes);
// Reads a state file and, when it has a digest file, checks the bytes against it: a file that
// does not match its digest gives an error.
FileBytes readStateFile(const QString &path);
