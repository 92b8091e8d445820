// SPDX-License-Identifier: MIT
#include "tests/app/GuiSupport.h"

#include "app/MainWindow.h"
#include "harvest/ItemTable.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

QString ScriptedDialogs::chooseOpenFile(QWidget *, const QString &, const QString &)
{
    return nextPath();
}

QString ScriptedDialogs::chooseFolder(QWidget *, const QString &)
{
    return nextPath();
}

QString ScriptedDialogs::nextPath()
{
    // An empty path is what the window gets for a cancelled choice, and each one is counted.
    if (chosenPaths.isEmpty()) {
        ++unscripted;
        return {};
    }
    return chosenPaths.takeFirst();
}

MessageBox::Answer ScriptedDialogs::showMessage(QWidget *, const QString &text,
                                                const QString &caption, MessageBox::Style style)
{
    // Every box is recorded, information ones included, before its answer is chosen.
    messages.append({text, caption, style});
    // An information box has only OK, so it takes nothing from answers.
    if (style == MessageBox::Style::Information)
        return MessageBox::Answer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    ++unscripted;
    // Boxes whose last button is Cancel get Cancel. Every other box gets No.
    return style == MessageBox::Style::RetryCancel ||
                   style == MessageBox::Style::YesNoCancelQuestion
               ? MessageBox::Answer::Cancel
               : MessageBox::Answer::No;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Message &message : messages)
        result.append(message.text);
    return result;
}

void appendRows(ItemTable &table, int count)
{
    for (int i = 0; i < count; ++i) {
        // The title and link carry the new row's own index, not i, so rows already in the table
        // shift the numbers.
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, QStringLiteral("T%1").arg(row));
        table.setCell(ItemTable::ColLink, row, QStringLiteral("http://x/%1").arg(row));
    }
}

QString marks(const ItemTable &table)
{
    QString result;
    // Row 0 is skipped. Any cell other than a single blank, not only an empty one, counts as "-".
    for (int row = 1; row < table.rowCount(); ++row)
        result += table.cell(ItemTable::ColSelect, row) == QLatin1String(" ") ? u'x' : u'-';
    return result;
}

ScratchWorkingDir::ScratchWorkingDir() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

ScratchWorkingDir::~ScratchWorkingDir()
{
    // This runs before m_dir is destroyed, so the folder is no longer current when it is removed.
    QDir::setCurrent(m_previous);
}

std::unique_ptr<MainWindow> showMainWindow(const QString &databasePath,
                                           std::shared_ptr<ScriptedDialogs> dialogs)
{
    auto window = std::make_unique<MainWindow>(databasePath, std::move(dialogs));
    window->show();
    // The window is destroyed on return, and no control is touched.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    findControl<QToolButton>(*window, "ToolButton2")->click();
    return window;
}

void destroyMainWindow(std::unique_ptr<MainWindow> &window)
{
    if (!window)
        return;
    // Every top-level widget is hidden, not only this window, so no view of any of them is still
    // drawn.
    for (QWidget *top : QApplication::topLevelWidgets())
        top->hide();
    // The hidden views' last frames are delivered or dropped meanwhile.
    QTest::qWait(200);
    window.reset();
}
