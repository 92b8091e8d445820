// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The text with its HTML character references replaced by the characters they stand for: the
// named ones pages write in values (&nbsp; &amp; &lt; &gt; &quot; &apos; &yen;) and every
// decimal (&#39;) or hexadecimal (&#xA0;) one. A reference that names no character stays as
// written.
QString decodeHtmlEntities(const QString &text);
