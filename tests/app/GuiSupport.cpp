// SPDX-License-Identifier: MIT
#include "tests/app/GuiSupport.h"

#include "app/MainWindow.h"
#include "harvest/ItemTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer) : m_answer(answer)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(10);
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_answeredBox)
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        texts.append(box->text());
        captions.append(box->windowTitle());
        QAbstractButton *button = box->button(m_answer);
        if (!button)
            button = box->buttons().value(0);
        // Through the box's own event loop: a click while the box is still being shown, before
        // its loop runs, would leave that loop waiting for ever on a hidden box.
        m_answeredBox = box;
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    } else if (otherDialog) {
        otherDialog(modal);
    }
}

void appendRows(ItemTable &table, int count)
{
    for (int i = 0; i < count; ++i) {
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, QStringLiteral("T%1").arg(row));
        table.setCell(ItemTable::ColLink, row, QStringLiteral("http://x/%1").arg(row));
    }
}

QString marks(const ItemTable &table)
{
    QString result;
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
    QDir::setCurrent(m_previous);
}

std::unique_ptr<MainWindow> showMainWindow(const QString &databasePath)
{
    auto window = std::make_unique<MainWindow>(databasePath);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    findControl<QToolButton>(*window, "ToolButton2")->click();
    return window;
}
