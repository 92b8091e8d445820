// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ItemTable;
class QDateTime;
class LinkList;

// The three files that carry the user's work from one run to the next, in the program's working
// directory: the settings ("setting.ini", INI text in code page 936), the item table ("grid.db":
// the table as compact JSON in code page 936, enciphered with "qvtm") and the link list
// ("listnew": the entries one per line in code page 936, enciphered with "vorn").
//
// The window reads them while it is created and writes them while it is destroyed, on the UI
// thread, while no worker writes the table or the list. Every write goes to a temporary file
// beside the target that replaces it only once complete, so a full disk or a crash during the
// shutdown leaves the previous file readable.
//
// Beside the item table and the link list lies a digest file, "<name>.sha256", written at every
// save: the SHA-256 of the file's bytes as a sha256sum line. A file that does not match its
// digest is damaged; one without a digest (saved before digests were written) is read unchecked.
// The settings file has none: it is plain text a user may edit, read key by key with defaults.

namespace statefiles {
inline const QString kSettingsName = QStringLiteral("setting.ini");
inline const QString kItemTableName = QStringLiteral("grid.db");
inline const QString kLinkListName = QStringLiteral("listnew");
inline const QString kDigestSuffix = QStringLiteral(".sha256");

// The file of that name in the folder, joined with the platform's separator.
QString path(const QString &folder, const QString &name);
// The digest file of the state file at statePath.
QString digestPath(const QString &statePath);
} // namespace statefiles

// The outcome of a write or of the link list restore.
struct [[nodiscard]] StateResult
{
    // Empty on success; otherwise a text for the user that names the file and the reason.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The user's choices kept in the settings file, section "select".
struct Settings
{
    int shoptype = 0; // data source: 0 "淘宝", 1 "1688", 2 "拍拍"
    int linktype = 0; // link type: 0 "宝贝连接", 1 "店铺连接", 2 "店铺分类"
    QString linkstr;  // the link memo
    QString picstr;   // the watermark text

    bool operator==(const Settings &) const = default;
};

// Writes the four keys into section "select", keeping whatever else the file holds. The texts
// are trimmed; of the link memo only the first line is kept, the only part a read gives back.
StateResult WriteSettings(const QString &path, const Settings &settings);
// A missing or unreadable file, a missing key or a value out of range gives the default.
Settings ReadSettings(const QString &path);
Settings parseSettings(QByteArrayView fileBytes);

// Writes every cell of the table, the header row included.
StateResult SaveItemTable(const ItemTable &table, const QString &path);
// Restores the table from the file: as many rows as the file holds (at least two: the header
// and one more), as many columns as the first row has members (never fewer than the fixed
// ones). Any failure (no file, a file that does not match its digest, a damaged file, a foreign
// password, text that is not a JSON array of objects) gives the error and leaves the table as
// it was.
StateResult LoadItemTable(ItemTable &table, const QString &path);
// The same from the file's bytes, which it lets go as soon as they are deciphered. True when
// the table was restored.
bool restoreItemTable(ItemTable &table, QByteArray fileBytes);

// Writes the entries only when there is at least one; an empty list leaves the file untouched.
StateResult SaveLinkList(const LinkList &links, const QString &path);
// Replaces the entries by those of the file, read as comma text: commas and runs of blanks and
// line breaks separate entries. A file that deciphers to a blank text changes nothing; one that
// cannot be read, does not match its digest, cannot be deciphered or is empty (the program
// never writes an empty one) gives the error and leaves the list as it was.
StateResult LoadLinkList(LinkList &links, const QString &path);
StateResult restoreLinkList(LinkList &links, QByteArrayView fileBytes);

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
