// SPDX-License-Identifier: MIT
#include "pictures/Watermark.h"

#include <QBuffer>
#include <QColor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

const QColor kShadowColour(0, 0, 0, 153);
const QColor kLetterColour(255, 255, 255, 153);
constexpr qreal kTextTop = 26.0;
constexpr int kJpegQuality = 100;

QStringList fontFamilies()
{
    // Resolved once: the font database does not change during a run, and every stamp of the run
    // must look the same.
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        const QString latin = installed.contains(QStringLiteral("Arial"), Qt::CaseInsensitive)
                                  ? QStringLiteral("Arial")
                                  : QStringLiteral("Liberation Sans");
        return QStringList{latin, QStringLiteral("WenQuanYi Zen Hei")};
    }();
    return families;
}

// Each line centred on the anchor's x, the first line's top at its y; a rectangle of no size
// with clipping off lets the text run past the picture's edges instead of wrapping.
void drawCentredText(QPainter &painter, const QPointF &anchor, const QColor &colour,
                     const QString &text)
{
    painter.setPen(colour);
    painter.drawText(QRectF(anchor, QSizeF(0, 0)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

} // namespace

QFont watermarkFont()
{
    QFont font;
    font.setFamilies(fontFamilies());
    font.setPixelSize(24);
    font.setBold(true);
    // Unhinted outlines placed at fractional positions: an odd width's half pixel shows, and the
    // letters do not depend on the screen's hinting settings.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

StampedPicture StampWatermark(const QString &text, QByteArrayView pictureBytes)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {{}, QStringLiteral("水印需要图形程序环境（QGuiApplication）")};
    const QImage picture = QImage::fromData(pictureBytes);
    if (picture.isNull())
        return {{}, QStringLiteral("无法解码图片")};

    // Converting onto the 32-bit canvas is the exact, unscaled copy; transparent parts end up
    // black in the JPEG, which keeps no alpha.
    QImage canvas = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {{}, QStringLiteral("图片太大，无法加水印")};
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setFont(watermarkFont());
        const QPointF anchor(canvas.width() / 2.0, kTextTop);
        drawCentredText(painter, anchor + QPointF(1, 1), kShadowColour, text);
        drawCentredText(painter, anchor, kLetterColour, text);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "JPEG", kJpegQuality))
        return {{}, QStringLiteral("无法编码 JPEG 图片")};
    return {jpeg, {}};
}
