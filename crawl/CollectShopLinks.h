// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "util/Config.h"
#include "util/LinkKind.h"

class WindowPort;

// Turn a shop link (LinkKind::Shop) or shop-category link (LinkKind::ShopCategory) into item links
// on the configured item or offer host, appended through the window's link list. Synchronous:
// they run on the calling thread, which should be a background thread of their own.
// The hosts and the web client's settings come from config.
void collectTaoBaoShopLinks(const QString &linkText, LinkKind linkKind, WindowPort &window,
                            const Config &config = appConfig());
void collect1688ShopLinks(const QString &linkText, LinkKind linkKind, WindowPort &window,
                          const Config &config = appConfig());
