// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The pictures of an item's details text (the description HTML) and its local copy.

// The picture addresses in the details text, in text order and with repeats: each begins with
// the prefix (the marketplace endpoint prefix, taken literally) and runs without a double quote
// to the last ending jpg, gif, png, bmp or jpeg before the next double quote, letter case
// ignored. Each is given as it stands in the text.
QStringList findPictureAddresses(const QString &prefix, const QString &details);

// The details text for column "商品详情本地", made in one pass over the text: every occurrence
// of an address in localAddresses becomes its local address (only where it is a whole address
// as findPictureAddresses ends it, so an address that begins a longer one leaves that alone), the
// value of every href="…" attribute (letter case of href ignored) is emptied. Text outside those
// values is kept: a "#" of the description's colours survives an href="#".
QString localDetailsText(const QString &details, const QHash<QString, QString> &localAddresses);
