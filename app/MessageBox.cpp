// SPDX-License-Identifier: MIT
#include "app/MessageBox.h"

#include <QMessageBox>

namespace MessageBox {

Answer show(QWidget *parent, const QString &text, const QString &caption, Style style)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // Each style sets the icon, the buttons and the default. The two Yes/No styles differ only in
    // their icon.
    switch (style) {
    case Style::YesNoQuestion:
    case Style::YesNoInformation:
        box.setIcon(style == Style::YesNoQuestion ? QMessageBox::Question
                                                  : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter answers Yes.
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Style::YesNoCancelQuestion:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box answers Cancel, which settleEditorChanges takes as "stay on
        // the row".
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Style::RetryCancel:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        break;
    case Style::Information:
        box.setIcon(QMessageBox::Information);
        // Information has the single OK button and no default set.
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // exec blocks until the user answers. Any result not listed, OK included, comes back as
    // Answer::Ok.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

} // namespace MessageBox
