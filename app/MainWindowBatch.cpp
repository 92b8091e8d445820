// SPDX-License-Identifier: MIT
// Batch edits: the watermark text of the selected rows, titles from a file, the tidy watermark
// field.
#include "app/MainWindow.h"
#include "app/TitleFile.h"
#include "app/UserDialogs.h"
#include "harvest/ItemTable.h"
#include "util/Trim.h"

#include <QLineEdit>

void MainWindow::applyWatermarkToSelected()
{
    const QString watermark = m_watermarkEdit->text();
    for (int row : m_table->selectedRows())
        m_table->setCell(ItemTable::ColWatermark, row, watermark);
}

void MainWindow::replaceTitlesFromFile()
{
    const QString path = m_dialogs->chooseOpenFile(this, {});
    if (path.isEmpty())
        return;
    const TitleFile file = TitleFile::read(path);
    if (!file.error.isEmpty()) {
        m_dialogs->inform(this, file.error);
        return;
    }
    // A file with more titles than the table has items belongs to another table.
    const int dataRows = m_table->rowCount() - 1;
    if (file.lines.isEmpty() || file.lines.size() > dataRows)
        return;
    for (int i = 0; i < file.lines.size(); ++i)
        m_table->setCell(ItemTable::ColTitle, i + 1, file.lines.at(i));
}

void MainWindow::tidyWatermarkText()
{
    const QString trimmed = trimText(m_watermarkEdit->text());
    if (trimmed != m_watermarkEdit->text())
        m_watermarkEdit->setText(trimmed);
}
