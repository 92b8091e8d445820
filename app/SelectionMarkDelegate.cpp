// SPDX-License-Identifier: MIT
#include "app/SelectionMarkDelegate.h"

#include "harvest/ItemTable.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

// Only references to the two pictures are kept, so they must outlive the delegate.
SelectionMarkDelegate::SelectionMarkDelegate(const QPixmap &checked, const QPixmap &unchecked,
                                             QObject *parent)
    : QStyledItemDelegate(parent), m_checked(checked), m_unchecked(unchecked)
{}

void SelectionMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Other columns and the header row 0 are left to the base delegate.
    if (index.column() != ItemTable::ColSelect || index.row() < 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background as the view would draw it, but not the mark's text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so the mark's stored text is not drawn beneath the picture.
    background.text.clear();
    const QWidget *widget = option.widget;
    // Without a widget in the option, the application's style is used.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    // The cell's text decides the tick through ItemTable::isSelectionMark.
    const bool ticked = ItemTable::isSelectionMark(index.data().toString());
    const QPixmap &picture = ticked ? m_checked : m_unchecked;
    const QRect cell = option.rect;
    // Centring uses the picture's device-independent size. For example, a 16x16 indicator in a
    // 60x24 cell lands at left + 22, top + 4 on any screen scale.
    const QSize size = m_checked.deviceIndependentSize().toSize();
    const int x = cell.left() + (cell.width() - size.width()) / 2;
    const int y = cell.top() + (cell.height() - size.height()) / 2;
    painter->drawPixmap(QPoint(x, y), picture);
}

namespace {

QPixmap drawIndicator(const QWidget *widget, bool ticked)
{
    QStyle *style = widget->style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    const qreal ratio = widget->devicePixelRatioF();
    // The pixmap holds w*ratio by h*ratio device pixels, for example 26x26 for a 13x13 indicator
    // at ratio 2. setDevicePixelRatio makes it paint as 13x13.
    QPixmap picture(QSize(w, h) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, w, h);
    option.state |= QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    // Focus and hover are removed so every cell shows the same picture whatever the widget's
    // state.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    QPainter painter(&picture);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return picture;
}

} // namespace

CheckPictures cutCheckPictures(const QWidget *widget)
{
    // The unticked picture comes first, matching the field order of CheckPictures.
    return {drawIndicator(widget, false), drawIndicator(widget, true)};
}
