// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Whole-file reads and writes of the state files.

// The outcome of a write or of the link list restore.
struct [[nodiscard]] StateResult
{
    // Empty on success; otherwise a text for the user that names the file and the reason.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Writes the bytes to a temporary file beside path and renames it over path once all of them
// are on disk; on any failure the earlier file stays as it was and no temporary file remains.
StateResult writeFileAtomically(const QString &path, QByteArrayView bytes);

struct FileBytes
{
    QByteArray bytes;
    QString error; // empty when the file was read
};
FileBytes readWholeFile(const QString &path);
