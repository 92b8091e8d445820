// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class ItemTable;
class WebClient;

// The per-link steps of the 1688 offer harvest.
namespace alibaba {

// The property entries of an offer's detail table: its texts come as name, value, name, value,
// ..., followed by four texts that belong to no pair. Each pair starting at an even index up to
// count - 5 gives "name:value"; fewer than 5 texts give none.
QStringList propertyList(const QStringList &raw);

// Fills the row of key from a fetched offer page: title, keywords, reference price, delivery
// address, description (fetched with the given client), properties and their attribute columns,
// page, link and watermark.
// Whether the page shows an offer: a title or a reference price of the offer page's layout.
bool holdsItem(const QString &page);

void fillRow(ItemTable &table, quint64 key, WebClient &client, const QString &page,
             const QString &link, const QString &watermark);

} // namespace alibaba
