// SPDX-License-Identifier: MIT
#include "app/UserDialogs.h"

#include <QFileDialog>

QString ModalDialogs::chooseOpenFile(QWidget *parent, const QString &title, const QString &filter)
{
    // The empty directory argument lets the dialog open in its default location. Cancelling
    // returns an empty string, as UserDialogs promises.
    return QFileDialog::getOpenFileName(parent, title, {}, filter);
}

QString ModalDialogs::chooseFolder(QWidget *parent, const QString &title)
{
    // Cancelling returns an empty string, matching the interface's rule.
    return QFileDialog::getExistingDirectory(parent, title);
}

MessageBox::Answer ModalDialogs::showMessage(QWidget *parent, const QString &text,
                                             const QString &caption, MessageBox::Style style)
{
    return MessageBox::show(parent, text, caption, style);
}
