// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Turning an item's property names into the marketplace's codes, over the answer of the
// category property endpoint (JSON text in which each property object holds "name" and then
// "pid", each value object "name" and then "vid" or "parent_vid", and "/" is written "\/").

// "pid:vid;" for the property name and value name, or the empty text when either id is not
// found. Each id is read within 500 characters of its name and before the object's first "}".
// The value is searched in the whole answer; when no value object carries its name, the first
// place where the value's text occurs at all stands in. An empty (blank) value has no code.
QString propertyCode(const QString &answer, const QString &name, const QString &value);

// The category property pairs of an item, "pid:vid;pid:vid", from its property list (comma
// text of "name:value" entries; a value holding blanks names one value per blank-separated
// piece). Empty when the answer is empty or the failure text "error".
QString categoryPropertyPairs(const QString &answer, const QString &propertyList);
