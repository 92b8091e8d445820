// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// The marketplace the links and rows come from: the window's data source choice, in the order
// of its buttons and of the number kept in the settings file.
enum class DataSource
{
    TaoBao = 0,  // "淘宝"
    Alibaba = 1, // "1688"
    PaiPai = 2,  // "拍拍": Taobao-layout item links, one worker per link
};

// The data source of a choice's number; no value for a number out of range.
constexpr std::optional<DataSource> dataSourceOfIndex(int index)
{
    if (index < 0 || index > 2)
        return std::nullopt;
    return DataSource(index);
}
