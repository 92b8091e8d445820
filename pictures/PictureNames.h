// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Folder and file names of the picture download. Titles, prices and picture addresses come from
// marketplace pages and may be hostile: every name made from them is a single harmless file name
// that stays inside the folder the user chose.
namespace picturenames {

// The longest file name made, in bytes of the file system's encoding: below the common limit of
// 255 with room for the suffix of the temporary file written beside it.
inline constexpr int kMaxFileNameBytes = 200;

// The text as one file name: path separators, control characters and the characters a file
// name cannot hold (on Windows too: < > : " / \ | ? *) become "_"; runs of dots become one dot,
// so ".." never appears; dots and blanks at either end are dropped (a leading dot hides a file,
// Windows drops trailing ones). An empty result becomes "_". No length limit.
QString cleanFileName(const QString &text);

// The row's own folder inside the chosen folder: named by the title's md5HexOfText digest, so two
// rows with the same title share it.
QString rowFolder(const QString &chosenFolder, const QString &title);

// The file name of the index-th picture (counted from 0) of a row. With an extra name (the price
// when the titles carry it) that is blank after trimming: the address's last part (after its
// last "/"). Otherwise: title + "_" + extra name + "_" + index + "_" + the last part from its first
// "." on. Cleaned as above and at most kMaxFileNameBytes long: the title is shortened first, so
// the index keeps the names of one row apart; a last part too long on its own keeps its end.
QString pictureFileName(const QString &address, const QString &title, const QString &extraName,
                        int index);

// True when path, taken relative to folder when it is not absolute, names something strictly
// inside folder once "." and ".." are resolved.
bool liesInside(const QString &folder, const QString &path);

} // namespace picturenames
