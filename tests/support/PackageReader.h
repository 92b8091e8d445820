// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a package the way the upload tool does, written without the writer's help: UTF-16
// little endian after FF FE, lines ended by a line feed, no carriage return anywhere. Gives the
// lines without their line feeds, or nothing when the bytes break that form.
std::optional<QStringList> packageLines(const QByteArray &bytes);

// Splits one data line at its tabs; a field that begins with a double quote runs to its closing
// quote, a doubled quote inside standing for one. Nothing when a quoted field is broken.
std::optional<QStringList> readFields(const QString &line);
