// SPDX-License-Identifier: MIT
#pragma once

#include "storage/FileIO.h"
#include "util/DataSource.h"
#include "util/LinkKind.h"

#include <QByteArrayView>
#include <QString>

// The three files that carry the user's work from one run to the next lie in the program's
// working directory: the settings, the item table and the link list. The window reads them
// while it is created and writes them while it is destroyed, on the UI thread, while no worker
// writes the table or the list. Every write goes to a temporary file beside the target that
// replaces it only once complete, so a full disk or a crash during the shutdown leaves the
// previous file readable.

// The settings file: INI text in code page 936.
inline const QString kSettingsFileName = QStringLiteral("setting.ini");

// The user's choices kept in the settings file, section "select".
struct Settings
{
    DataSource dataSource = DataSource::TaoBao;
    LinkKind linkKind = LinkKind::Item;
    QString linkText;  // the link memo
    QString watermark; // the watermark text
    // The three check boxes of the settings page.
    bool skipMainPictures = false;
    bool skipProperties = false;
    bool titleWithPrice = false;

    bool operator==(const Settings &) const = default;
};

// Writes the keys into section "select", keeping whatever else the file holds: the four of the
// older program (shoptype, linktype, linkstr, picstr) and one per check box (skippictures,
// skipproperties, titlewithprice; "1" or "0"). The texts are trimmed; of the link memo only the
// first line is kept, the only part a read gives back.
StateResult writeSettingsFile(const QString &path, const Settings &settings);
// A missing or unreadable file, a missing key or a value out of range gives the default; a
// check box is ticked only by "1".
Settings readSettingsFile(const QString &path);
Settings parseSettings(QByteArrayView fileBytes);
