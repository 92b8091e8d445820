// SPDX-License-Identifier: MIT
#pragma once

#include "export/PackageRow.h"
#include "util/Config.h"
#include "util/DataSource.h"

#include <QList>
#include <QString>

class PageCache;
class WebClient;

// The cells of one item table row that an export reads.
struct ExportSource
{
    QString title = {};       // column 2, as the editor and the title replace left it
    QString price = {};       // column 4
    QString delivery = {};    // column 5
    QString description = {}; // column 10 when not empty, else column 6
    QString pageText = {};    // column 7
    QString properties = {};  // column 8: comma text of "name:value"
    QString watermark = {};   // column 11
};

// The item page as the export reads it: line breaks gone, each sale-property list item's value
// and name joined into one value attribute ("value:name"), and the picture addresses moved to
// the marketplace's current picture host and paths.
QString preparePageText(const QString &pageText, const Config &config);

// An address taken from a page, ready to fetch: one written without a scheme ("//host/path", as
// real pages write them) gets the scheme of the endpoint prefix.
QString withScheme(const QString &address, const QString &head);

// The Taobao detail data of the item (its stock-keeping units and sending city), fetched from the
// address the prepared page names, blanks removed; empty when the page names none, "error" when
// the fetch fails.
QString fetchStockUnitData(WebClient &client, const QString &preparedPage, const Config &config);

// Title, category id, price, province, city and description of the row. The title is the row's
// title cell, which the operator edits; the page's <title> stands in only when that cell is empty.
PackageRow basicValues(DataSource source, const ExportSource &row, const QString &preparedPage,
                       const QString &stockUnitData);

// The address of the category's property answer.
QString propertyAddress(const QString &categoryId, const Config &config);
// The row's category property pairs, the category's answer taken through the page cache (when
// one is given) so that a category is fetched once.
QString lookupPropertyPairs(WebClient &client, PageCache *cache, const Config &config,
                            const QString &categoryId, const QString &propertyList);

// One picture of an exported item: where it is fetched from and the file it becomes in the
// package's picture folder.
struct PackagePicture
{
    QString address;
    QString fileName; // 32 hexadecimal digits + ".tbi"

    bool operator==(const PackagePicture &) const = default;
};

// How the item is sold: its pictures (main ones, then the sale-property swatches), quantity,
// stock-keeping units and sale-property values.
struct SaleValues
{
    QString pictureList;        // k_pic
    QString quantity;           // k_qty
    QString stockUnits;         // k_sell_prop: "price:stock::combination" per unit
    QString salePropertyValues; // k1_sell_prop_desc
    QList<PackagePicture> pictures;
};
SaleValues saleValues(DataSource source, const QString &preparedPage, const QString &stockUnitData,
                      const QString &price, const QString &head);
