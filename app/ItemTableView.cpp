// SPDX-License-Identifier: MIT
#include "app/ItemTableView.h"

#include "app/ItemTableModel.h"
#include "app/SelectionMarkDelegate.h"
#include "harvest/ItemTable.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

#include <cstdlib>

ItemTableView::ItemTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("StringGrid1"));
    // Row 0 holds the captions and scrolls with the rows: the view's own headers stay hidden.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setDefaultSectionSize(ItemTable::kAttributeWidth);
    horizontalHeader()->setStretchLastSection(true);
    setMouseTracking(true);
    setShowGrid(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    const CheckPictures pictures = cutCheckPictures(this);
    m_checked = pictures.checked;
    m_unchecked = pictures.unchecked;
    setItemDelegate(new SelectionMarkDelegate(m_checked, m_unchecked, this));
}

void ItemTableView::setItemModel(ItemTableModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) { applyColumnWidths(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths(0, m_model->columnCount() - 1);
        ensureCurrentCell();
    });
    connect(model, &ItemTableModel::columnWidthsChanged, this,
            [this] { applyColumnWidths(0, m_model->columnCount() - 1); });
    connect(model, &QAbstractItemModel::rowsInserted, this, &ItemTableView::ensureCurrentCell);
    applyColumnWidths(0, model->columnCount() - 1);
    ensureCurrentCell();
}

int ItemTableView::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int ItemTableView::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void ItemTableView::setCurrentCell(int col, int row)
{
    const QModelIndex cell = m_model->index(row, col);
    if (cell.isValid())
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
}

void ItemTableView::applyColumnWidths(int first, int last)
{
    const ItemTable &table = m_model->table();
    for (int col = first; col <= last; ++col) {
        const int width = table.colWidth(col);
        setColumnHidden(col, width == ItemTable::kHiddenWidth);
        if (width != ItemTable::kHiddenWidth && !m_userSizedColumns.contains(col))
            setColumnWidth(col, width > 0 ? width : ItemTable::kAttributeWidth);
    }
}

void ItemTableView::ensureCurrentCell()
{
    if (!currentIndex().isValid() && m_model->rowCount() > 0 && m_model->columnCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

namespace {
// How near the edge of a caption cell the pointer grabs it.
constexpr int kEdgeGrip = 4;
constexpr int kMinimumColumnWidth = 16;
// A tooltip shows at most this much of a cell: the page columns hold whole pages.
constexpr int kTooltipCharacters = 2000;
} // namespace

int ItemTableView::captionEdgeAt(const QPoint &pos) const
{
    if (rowAt(pos.y()) != 0)
        return -1;
    for (int col = 0; col < m_model->columnCount(); ++col) {
        if (isColumnHidden(col))
            continue;
        const int edge = columnViewportPosition(col) + columnWidth(col);
        if (std::abs(pos.x() - edge) <= kEdgeGrip)
            return col;
    }
    return -1;
}

bool ItemTableView::isCutOff(const QModelIndex &cell) const
{
    const QString text = cell.data().toString();
    // The cell's margins, as the delegate draws them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return !text.isEmpty() &&
           (text.contains(u'\n') ||
            fontMetrics().horizontalAdvance(text.left(kTooltipCharacters)) + margins >
                columnWidth(cell.column()));
}

bool ItemTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex cell = indexAt(help->pos());
        if (cell.isValid() && isCutOff(cell))
            QToolTip::showText(help->globalPos(), cell.data().toString().left(kTooltipCharacters),
                               viewport(), visualRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void ItemTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_resizedColumn = captionEdgeAt(event->position().toPoint());
        if (m_resizedColumn >= 0)
            return;
    }
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressedCell = pressed;
    if (!pressed.isValid())
        return; // outside every cell: the current cell stays where it is
    if (event->button() == Qt::LeftButton)
        QTableView::mousePressEvent(event);
    // Any button: the pressed row becomes current, in the current column, so that the popup
    // menu of a right press acts on the row under the pointer.
    const int col = currentColumn() >= 0 ? currentColumn() : pressed.column();
    if (currentRow() != pressed.row())
        selectionModel()->setCurrentIndex(m_model->index(pressed.row(), col),
                                          QItemSelectionModel::NoUpdate);
}

void ItemTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_resizedColumn >= 0) {
        setColumnWidth(
            m_resizedColumn,
            std::max(kMinimumColumnWidth, pos.x() - columnViewportPosition(m_resizedColumn)));
        m_userSizedColumns.insert(m_resizedColumn);
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        viewport()->setCursor(captionEdgeAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        QTableView::mouseMoveEvent(event);
        return;
    }
    // The view's own drag selection would move the current cell along: the release would then
    // toggle the mark of the row it ends on, and the editor would follow every row passed.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedCell.isValid() || !under.isValid())
        return;
    selectionModel()->select(QItemSelection(m_pressedCell, under),
                             QItemSelectionModel::ClearAndSelect);
}

void ItemTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resizedColumn >= 0) {
        m_resizedColumn = -1;
        return;
    }
    QTableView::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    const QModelIndex current = currentIndex();
    if (current.isValid() && released == current && current.column() == ItemTable::ColSelect &&
        current.row() >= 1)
        toggleMark(current.row());
    if (event->button() == Qt::RightButton)
        emit popupRequested(event->globalPosition().toPoint());
}

void ItemTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click counts as a press (its release toggles again).
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit doubleClickedRow(currentRow());
}

void ItemTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the popup on release, after the toggle; only the keyboard's menu key
    // comes this way.
    if (event->reason() != QContextMenuEvent::Mouse)
        emit popupRequested(event->globalPos());
    event->accept();
}

void ItemTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit currentCellChosen(current.column(), current.row());
}

void ItemTableView::toggleMark(int row)
{
    ItemTable &table = m_model->table();
    table.setRowSelected(row, !table.isRowSelected(row));
}
