// SPDX-License-Identifier: MIT
#pragma once

#include "app/UserDialogs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Answers as columns of test tables.
Q_DECLARE_METATYPE(MessageBox::Answer)

class ItemTable;
class MainWindow;

// Answers the window's questions at once, without a dialog, and records every message. Files
// and folders come from chosenPaths, answers to boxes with more than one button from answers,
// each in order; an unscripted choice is cancelled and an unscripted question answered with the
// box's last button (No, Cancel), and both are counted in unscripted.
class ScriptedDialogs : public UserDialogs
{
public:
    struct Message
    {
        QString text;
        QString caption;
        MessageBox::Style style;
    };

    QString chooseOpenFile(QWidget *parent, const QString &title, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &title) override;
    MessageBox::Answer showMessage(QWidget *parent, const QString &text, const QString &caption,
                                   MessageBox::Style style) override;

    QStringList texts() const;

    QStringList chosenPaths;
    QList<MessageBox::Answer> answers;
    QList<Message> messages;
    int unscripted = 0;

private:
    QString nextPath();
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

// The main window over the cache database at databasePath, asking through dialogs, shown, on
// the page of the item table. Empty when the window never became exposed.
std::unique_ptr<MainWindow> showMainWindow(const QString &databasePath,
                                           std::shared_ptr<ScriptedDialogs> dialogs);
// Destroys the window (and with it its editor) once its web views have stopped being drawn.
// Qt WebEngine 6.4 can race its compositor thread when a view is destroyed while frames for it
// are still on the way: the program aborts ("pure virtual method called") or, it seems, waits
// for ever. The program itself destroys its window only after the event loop has ended, when
// nothing is drawn any more; a test destroys it right after using it.
void destroyMainWindow(std::unique_ptr<MainWindow> &window);
