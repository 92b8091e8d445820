// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The program's message boxes: modal, with the caption and text given.
namespace MessageBox {

enum class Style
{
    Information,         // OK, information icon
    YesNoQuestion,       // Yes/No, question icon
    YesNoInformation,    // Yes/No, information icon
    RetryCancel,         // Retry/Cancel, exclamation icon
    YesNoCancelQuestion, // Yes/No/Cancel, question icon
};

enum class Answer
{
    Ok,
    Cancel,
    Retry,
    Yes,
    No,
};

Answer show(QWidget *parent, const QString &text, const QString &caption, Style style);

} // namespace MessageBox
