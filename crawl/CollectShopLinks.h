// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class WindowPort;

// Link types of the link entry.
enum LinkType
{
    ItemLink = 0,
    ShopLink = 1,
    ShopCategoryLink = 2
};

// Turn a shop link (linkType ShopLink) or shop-category link (ShopCategoryLink) into item links
// on the configured item or offer host, appended through the window's link list. Synchronous:
// they run on the calling thread, which should be a background thread of their own.
void CollectTaoBaoShopLinks(const QString &linkText, int linkType, WindowPort &window);
void Collect1688ShopLinks(const QString &linkText, int linkType, WindowPort &window);
