// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class ItemTable;
class MainWindow;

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
    QPointer<QWidget> m_answeredBox;
};

// Appends data rows to the table: row i gets title "T<i>" and link "http://x/<i>".
void appendRows(ItemTable &table, int count);
// The column-1 marks of the data rows, "x" for " " and "-" for empty, e.g. "x-x".
QString marks(const ItemTable &table);

// A control of the window by its object name. A missing one ends the test program: no check on
// the window could go on without it.
template <typename T> T *findControl(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A fresh temporary folder as the working directory while it lives, as the window keeps its
// state files in the working directory; the previous one is current again at its end.
class ScratchWorkingDir
{
public:
    ScratchWorkingDir();
    ~ScratchWorkingDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The main window over the cache database at databasePath, shown, on the page of the item
// table. Empty when the window never became exposed.
std::unique_ptr<MainWindow> showMainWindow(const QString &databasePath);
