// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class ItemTable;

// Answers every modal dialog that appears while it lives, the way a user would: message boxes
// with the given button (their texts are recorded), other dialogs through the handler.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    // Called with any modal dialog that is not a message box.
    std::function<void(QWidget *dialog)> otherDialog;
    QStringList texts;
    QStringList captions;

private:
    void poll();
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

// Appends data rows to the table: row i gets title "T<i>" and link "http://x/<i>".
void appendRows(ItemTable &table, int count);
// The column-1 marks of the data rows, "x" for " " and "-" for empty, e.g. "x-x".
QString marks(const ItemTable &table);
