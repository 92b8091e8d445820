// SPDX-License-Identifier: MIT
#pragma once

#include "export/PackageRow.h"
#include "export/RowTemplate.h"
#include "storage/FileIO.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The upload package: one text file in the marketplace's "version 1.00" layout, UTF-16 little
// endian after the byte-order mark FF FE, every line ended by a single line feed: the version
// line, the 60 column keys, the 60 column captions (both tab-separated), then one data line per
// exported item. Its pictures go into a folder beside it named like the file without ".csv".

namespace datapackage {
// The column keys and captions of the header lines, in column order.
const QStringList &columnKeys();
const QStringList &columnCaptions();
} // namespace datapackage

struct PackagePaths
{
    QString file;          // folder + "QRD_" + yyyyMMddHHmmsszzz + ".csv"
    QString pictureFolder; // the file's path without ".csv"
};
// The package named at the local time given (the moment the export folder was chosen).
PackagePaths packagePaths(const QString &folder, const QDateTime &localTime);

// Collects the data lines of one export and writes the package.
class DataPackageWriter
{
public:
    explicit DataPackageWriter(const QString &rowTemplate);

    void appendRow(const PackageRow &row);
    int rowCount() const { return m_rowCount; }

    // The whole file: byte-order mark, header lines and data lines.
    QByteArray bytes() const;
    // Writes the file atomically: to a temporary file beside it, renamed over the path once
    // complete, so a failed write (folder gone, disk full) leaves no half package under the
    // final name and is reported, never taken for success.
    StateResult write(const QString &path) const;

private:
    RowTemplate m_template;
    // The file's text from the byte-order mark on: UTF-16 in memory already, so writing it on a
    // little-endian machine copies no character.
    QString m_text;
    int m_rowCount = 0;
};
