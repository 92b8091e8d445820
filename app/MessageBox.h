// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The program's message boxes, by their style numbers: 64 OK with the information icon,
// 36 Yes/No with the question icon, 68 Yes/No with the information icon, 53 Retry/Cancel with
// the exclamation icon. Modal; returns the answer's number: OK 1, Cancel 2, Retry 4, Yes 6,
// No 7.
namespace MessageBox {

constexpr int Information = 64;
constexpr int YesNoQuestion = 36;
constexpr int YesNoInformation = 68;
constexpr int RetryCancel = 53;

constexpr int AnswerOk = 1;
constexpr int AnswerCancel = 2;
constexpr int AnswerRetry = 4;
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;

int show(QWidget *parent, const QString &text, const QString &caption, int style);

} // namespace MessageBox
