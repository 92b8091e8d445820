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
    const QList<int> rows = m_table->selectedRows();
    // An empty field wipes a text the user may have set row by row: asked first.
    if (watermark.isEmpty() && !rows.isEmpty() &&
        !m_dialogs->ask(this,
                        QStringLiteral("水印文字为空，将清空所选的 %1 个商品的水印文字，是否继续？")
                            .arg(rows.size()),
                        UserDialogs::kNotice))
        return;
    for (int row : rows)
        m_table->setCell(ItemTable::ColWatermark, row, watermark);
    saveWork();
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
    saveWork();
}

void MainWindow::tidyWatermarkText()
{
    const QString trimmed = trimText(m_watermarkEdit->text());
    if (trimmed != m_watermarkEdit->text())
        m_watermarkEdit->setText(trimmed);
}
