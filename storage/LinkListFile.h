// SPDX-License-Identifier: MIT
#pragma once

#include "storage/FileIO.h"

#include <QByteArrayView>
#include <QString>

class LinkList;

// The link list file (see SettingsFile.h for what the state files share): the entries one per
// line in code page 936, enciphered with "vorn".
inline const QString kLinkListFileName = QStringLiteral("listnew");

// Writes the entries; an empty list is written as the cipher text of an empty text.
StateResult saveLinkListFile(const LinkList &links, const QString &path);
// Replaces the entries by those of the file, read as comma text: commas and runs of blanks and
// line breaks separate entries. A file that deciphers to a blank text gives an empty list; one
// that cannot be read, does not match its digest, cannot be deciphered or is empty (the program
// never writes an empty file) gives the error and leaves the list as it was.
StateResult loadLinkListFile(LinkList &links, const QString &path);
StateResult restoreLinkList(LinkList &links, QByteArrayView fileBytes);
