// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

struct Config;
class WebClient;
class WindowPort;

// What tells one marketplace's shop result pages apart from another's; the walk over the pages
// is the same for both.
struct ShopLayout
{
    // The text fetch the marketplace's pages need.
    QString (WebClient::*fetch)(const QString &url);
    QString firstPageUrl;
    // Page n (n >= 2) is this prefix followed by n in decimal.
    QString pageUrlPrefix;
    // Capture group 1 is the page count.
    QString pageCountPattern;
    // Pages without a count: capture group 1 is the number of a page the pager links to, and
    // the highest one seen so far is the page count. Empty where the marketplace has none.
    QString pageNumberPattern;
    // Pages without a count or numbered links: capture group 1 is the address of the next
    // page, followed until a page has none. Empty where the marketplace has none.
    QString nextPagePattern;
    // The items are listed between the first regionStart and the first regionEnd after it.
    QString regionStart;
    QString regionEnd;
    // Capture group 1 is an item id; matched letter case ignored.
    QString itemPattern;
    // An item link is linkPrefix + id + linkSuffix.
    QString linkPrefix;
    QString linkSuffix;
};

// Walks the shop's result pages from the first to the page count found on the first page (or,
// without one, as far as the pager's numbered or next-page links lead, bounded, no page twice)
// and appends a link for every item id not yet in the window's link list. The window is busy for
// the whole walk and shows the link list's count at its end, whatever the pages held. Stops
// early when the running thread is asked to stop, or on an error, which is reported in the run
// log; no exception leaves it.
void crawlShop(const ShopLayout &layout, WindowPort &window, const Config &config);

// The stretch of the page between the first `start` (or the page's start when it does not occur)
// and the first `end` after it; empty when no `end` follows.
QString itemRegion(const QString &page, const QString &start, const QString &end);
