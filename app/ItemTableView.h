// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QSet>
#include <QTableView>

class ItemTableModel;

// The item table as the user handles it: every row (the header row included) is an ordinary
// row, cells are not edited in place, the selection column is drawn as a check box, and the
// mouse follows these rules:
// - a left press makes the pressed cell current; a press of any button over a cell makes its
//   row current and keeps the current column; a press outside every cell changes nothing;
// - a left drag selects the range from the pressed cell to the one under the pointer, while the
//   pressed cell stays current;
// - a release of any button over the current cell toggles the mark when that cell is in the
//   selection column of a data row;
// - a right release opens the popup menu for the current row; a double click asks for the
//   current row's item link;
// - a left drag on the right edge of a caption cell (row 0) resizes its column; a width the user
//   gave stays when the table's columns change. The last column fills the rest of the width.
// A cell whose text does not fit shows the whole text in its tooltip.
class ItemTableView : public QTableView
{
    Q_OBJECT

public:
    explicit ItemTableView(QWidget *parent = nullptr);

    // Sets the model and follows its columns with the table's widths and hidden columns.
    void setItemModel(ItemTableModel *model);
    ItemTableModel *itemModel() const { return m_model; }

    // The current row and column; the grid always has a current cell while it has rows.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int col, int row);

    // The pictures of the selection column, cut from the style's check box indicator.
    const QPixmap &checkedPicture() const { return m_checked; }
    const QPixmap &uncheckedPicture() const { return m_unchecked; }

signals:
    void popupRequested(const QPoint &globalPos);
    void doubleClickedRow(int row);
    // The current cell changed by mouse or keyboard.
    void currentCellChosen(int col, int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumnWidths(int first, int last);
    void ensureCurrentCell();
    void toggleMark(int row);
    // The column whose right edge in row 0 lies under pos, or -1.
    int captionEdgeAt(const QPoint &pos) const;
    bool isCutOff(const QModelIndex &cell) const;

    ItemTableModel *m_model = nullptr;
    // The cell of the last left press, the anchor of a drag.
    QPersistentModelIndex m_pressedCell;
    // The column being resized by a drag on its caption's edge, or -1.
    int m_resizedColumn = -1;
    QSet<int> m_userSizedColumns;
    QPixmap m_checked;
    QPixmap m_unchecked;
};
