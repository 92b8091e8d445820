// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// What a typed link names: the window's link type choice, in the order of its entries and of
// the number kept in the settings file.
enum class LinkKind
{
    Item = 0,         // "宝贝连接"
    Shop = 1,         // "店铺连接"
    ShopCategory = 2, // "店铺分类"
};

// The link kind of a choice's number; no value for a number out of range.
constexpr std::optional<LinkKind> linkKindOfIndex(int index)
{
    if (index < 0 || index > 2)
        return std::nullopt;
    return LinkKind(index);
}
