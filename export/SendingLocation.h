// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The province and city parts of an item's sending location ("浙江省杭州市", "浙江杭州").
struct SendingLocation
{
    QString province;
    QString city;

    bool operator==(const SendingLocation &) const = default;
};

// The location trimmed is split after the province: its first two characters name a province
// of the mainland, Hong Kong, Macao, Taiwan or "海外", and the province part runs on as far as
// the location agrees with that province's full name. A location of at most two characters is
// both province and city; one that names no known province gives two empty texts.
SendingLocation splitLocation(const QString &location);
