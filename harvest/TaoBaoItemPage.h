// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class ItemTable;
class WebClient;

// The per-link steps of the Taobao item harvest, shared by the whole-run harvester and the
// per-link worker.
namespace taobao {

// The item id of a link: the value of an "&id=" parameter, else everything after "?id=" (the
// further parameters of such a link included, as the postage endpoint has always been sent).
QString itemIdOfLink(const QString &link);

// The postage endpoint's address for an item on the postage host, behind the endpoint prefix.
QString postageAddress(const QString &head, const QString &postageHost, const QString &itemId);

// The delivery text of a postage reply: location "-" destination ";" carriage ";" estimation,
// each empty when missing; "-;;" for a reply that does not read as a JSON object.
QString postageText(const QString &reply);

struct RowInputs
{
    QString link;        // as it stood in the link list
    QString head;        // endpoint prefix for the postage address
    QString postageHost; // host of the postage address
    QString watermark;   // column 11
    // Asked once the price is in; when it says yes, the title becomes title "_" price. Left
    // empty where the option does not apply.
    std::function<bool()> titleWithPrice;
};

// Fills the row of key from a fetched item page: title, category, price, postage, description,
// properties and their attribute columns, page, link and watermark. Fetches the postage reply
// and the description script with the given client. Writes to a row deleted meanwhile are
// dropped.
// Whether the page shows an item: a title or a price of the item page's layout.
bool holdsItem(const QString &page);

void fillRow(ItemTable &table, quint64 key, WebClient &client, const QString &page,
             const RowInputs &in);

} // namespace taobao
