// SPDX-License-Identifier: MIT
#pragma once

#include "app/MessageBox.h"

#include <QString>

class QWidget;

// How the windows ask the user for a file, a folder or an answer. The program's answers come
// from ModalDialogs; tests put in one that answers at once, so that no test has to reach into a
// modal dialog's event loop.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // An existing file to open, chosen under the given title among the files the filter admits
    // (all when empty); empty when the user cancels.
    virtual QString chooseOpenFile(QWidget *parent, const QString &title,
                                   const QString &filter = {}) = 0;
    // An existing folder; empty when the user cancels.
    virtual QString chooseFolder(QWidget *parent, const QString &title) = 0;
    // A message box of one of MessageBox's styles and its answer.
    virtual MessageBox::Answer showMessage(QWidget *parent, const QString &text,
                                           const QString &caption, MessageBox::Style style) = 0;

    // The box with only an OK button.
    void inform(QWidget *parent, const QString &text, const QString &caption = kNotice)
    {
        showMessage(parent, text, caption, MessageBox::Style::Information);
    }
    // A yes/no question; true for yes.
    bool ask(QWidget *parent, const QString &text, const QString &caption,
             MessageBox::Style style = MessageBox::Style::YesNoQuestion)
    {
        return showMessage(parent, text, caption, style) == MessageBox::Answer::Yes;
    }

    static inline const QString kNotice = QStringLiteral("提示");
};

// The system's file dialogs and the program's message boxes, modal over the parent.
class ModalDialogs : public UserDialogs
{
public:
    QString chooseOpenFile(QWidget *parent, const QString &title, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    MessageBox::Answer showMessage(QWidget *parent, const QString &text, const QString &caption,
                                   MessageBox::Style style) override;
};
