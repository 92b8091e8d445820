// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// The program's visual style: Fusion with a quiet grey-blue palette, the same on every desktop.
void applyVisualStyle(QApplication &app);
