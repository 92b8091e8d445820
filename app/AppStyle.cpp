// SPDX-License-Identifier: MIT
#include "app/AppStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void applyVisualStyle(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The palette is read from the style after it is set, so only these three roles replace
    // Fusion's values and every other role keeps them.
    QPalette palette = app.style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xe4, 0xe6, 0xea));
    palette.setColor(QPalette::Button, QColor(0xd8, 0xdc, 0xe2));
    palette.setColor(QPalette::Highlight, QColor(0x4a, 0x5d, 0x7e));
    app.setPalette(palette);
}
