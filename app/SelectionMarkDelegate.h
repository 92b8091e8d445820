// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws the selection column of data rows as a check box: the cell's own background (highlight
// included) without the mark's text, and the ticked picture for a selected row.
// The header row and all other columns are drawn as plain text.
class SelectionMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SelectionMarkDelegate(const QPixmap &checked, const QPixmap &unchecked, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const QPixmap &m_checked;
    const QPixmap &m_unchecked;
};

// The style's check box indicator drawn unticked and ticked, each on a transparent picture of
// the indicator's size.
struct CheckPictures
{
    QPixmap unchecked;
    QPixmap checked;
};
CheckPictures cutCheckPictures(const QWidget *widget);
