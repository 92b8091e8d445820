// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QDateTime;

// Whole-file reads and writes of the state files.
//
// Beside the item table and the link list lies a digest file, "<name>.sha256", written at every
// save: the SHA-256 of the file's bytes as a sha256sum line. A file that does not match its
// digest is damaged; one without a digest (saved before digests were written) is read unchecked.
// The settings file has none: it is plain text a user may edit, read key by key with defaults.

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

// Writes a state file as writeFileAtomically does, then its digest file. The earlier digest is
// removed after the new bytes are on disk and before they replace the file, so a crash between
// the file and its digest leaves a file without a digest (read unchecked, as an older save is),
// never a good file beside a digest it does not match. A failure to write the digest is
// reported; the file itself is saved by then.
StateResult writeStateFile(const QString &path, QByteArrayView bytes);
// Reads a state file and, when it has a digest file, checks the bytes against it: a file that
// does not match its digest gives an error.
FileBytes readStateFile(const QString &path);

inline const QString kDigestSuffix = QStringLiteral(".sha256");
// The digest file of the state file at statePath.
QString digestPath(const QString &statePath);

// A state file that failed to load, renamed in its folder to "<name>.damaged-YYYYMMDD-HHMMSS"
// (with "-2", "-3"... when that name is taken) so that no later save overwrites it; its digest
// file goes along. path is where the file is now; error is set, and the file left where it was,
// when it could not be renamed.
struct [[nodiscard]] KeptAside
{
    QString path;
    QString error;
};
KeptAside keepDamagedFileAside(const QString &path, const QDateTime &when);
