// SPDX-License-Identifier: MIT
#include "app/Controls.h"

#include <QPushButton>

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // fromLatin1 turns each byte into one character, so the design name is expected in plain
    // ASCII.
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QWidget *makePage(const char *name, const QString &caption)
{
    // The page has no parent, so the caller owns it until a page control takes it.
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(caption);
    return page;
}
