// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QString>

// Why a link gave no usable page. The web client never tells (a failed fetch is just "error",
// and a 404 page reads like any other), so a link that failed is asked once more, here, for
// the HTTP status or the network error. The usual proxy variables apply, as for every fetch.
struct ProbeResult
{
    // The network error for the user; empty when an answer came.
    QString networkError;
    long status = 0;
    // The network error, or "HTTP 状态 N" for a status other than 200; empty for a 200 answer.
    QString reason() const;
};
ProbeResult probeLink(const QString &link, const WebTimeouts &timeouts);
