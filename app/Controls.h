// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Controls of the windows, each carrying its design name as objectName so that tests and the
// settings find it.
QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent);
// A page of the main window: a parentless widget (its page control takes it) with a caption.
QWidget *makePage(const char *name, const QString &caption);
