// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QString>

// Why a link gave no usable page. The web client never tells (a failed fetch is just "error",
// and a 404 page reads like any other), so a link that failed is asked once more, here, for
// the HTTP status or the network error. The usual proxy variables apply, as for every fetch.
// The empty text when the link answers 200 after all.
QString probeFailureReason(const QString &link, const WebTimeouts &timeouts);
