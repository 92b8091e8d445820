// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The values a Taobao item page holds, cut out of the page forms of every page generation the
// harvest meets. No fetch: the addresses are returned for the caller to fetch.
namespace taobao {

struct PageValues
{
    QString title; // trimmed
    // Comma text of the category titles; the category id on pages that name no titles; no
    // value when the page holds neither.
    std::optional<QString> category;
    QString price; // trimmed
    // The description script, with the scheme of the endpoint prefix when the page wrote none.
    QString descriptionAddress;
    // The attribute list's entries: "name:value", or the value alone for an entry without a
    // colon; references decoded, blanks and no-break spaces trimmed from name and value.
    QStringList properties;
};

PageValues pageValues(const QString &page, const QString &head);

// The address of the detail data the export fetches ("wholeSibUrl"), written as JSON or as a
// script object, with the scheme of the endpoint prefix when the page wrote none.
QString detailDataAddress(const QString &page, const QString &head);

} // namespace taobao
