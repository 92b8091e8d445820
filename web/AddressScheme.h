// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Pages write many addresses without a scheme ("//host/path"), for the browser to complete with
// the page's own. The program fetches them with the scheme of the endpoint prefix instead.

// The address as it stands when it has a scheme (or is empty); a "//host/path" address gets the
// scheme of head ("https://" gives "https:"), "http:" when head names none.
QString addressWithScheme(const QString &address, const QString &head);
