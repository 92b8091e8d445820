// SPDX-License-Identifier: MIT
#include "web/AddressScheme.h"

QString addressWithScheme(const QString &address, const QString &head)
{
    if (!address.startsWith(QLatin1String("//")))
        return address;
    const qsizetype colon = head.indexOf(u':');
    const QString scheme = colon > 0 ? head.left(colon + 1) : QStringLiteral("http:");
    return scheme + address;
}
