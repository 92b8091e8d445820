// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the program tells about itself: its version and build date in the status bar, and the
// "关于" box with the licences of what it ships.
namespace about {

// The date the program was built, as yyyy-MM-dd.
QString buildDate();
// "版本 <version>（<build date> 构建）".
QString versionPanelText();
// The "关于" box: name, version, build date and the licences.
QString aboutText();

} // namespace about
