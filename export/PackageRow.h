// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The values of one exported item, each under the row template placeholder that receives it.
// They are the item's plain texts: the data line makes each one safe for the field it lands in
// (line breaks, tabs, quotes), so nothing here is escaped beforehand. Every member has its
// initialiser, so a row built with designated initialisers names only the values it sets.
struct PackageRow
{
    QString title = {};              // k_title
    QString categoryId = {};         // k_id: the marketplace category ("cid"), not the item id
    QString price = {};              // k_price
    QString province = {};           // k_province
    QString city = {};               // k_city
    QString quantity = {};           // k_qty
    QString description = {};        // k_desc: HTML
    QString propertyPairs = {};      // k_goods_prop: "pid:vid;pid:vid"
    QString pictures = {};           // k_pic
    QString stockUnits = {};         // k_sell_prop
    QString userInputIds = {};       // k_user_input_id
    QString userInputValues = {};    // k_user_input_desc
    QString salePropertyValues = {}; // k1_sell_prop_desc
};
