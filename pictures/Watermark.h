// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QString>

// The watermark stamp: a short text (usually the shop's name) drawn across the top of a picture
// in semi-transparent white letters over a semi-transparent black shadow, the result encoded as
// JPEG at quality 100 whatever the input format.
//
// The caller must have a QGuiApplication (the offscreen platform will do): fonts come from the
// platform's font database. Once it exists, stamps may run on any thread at the same time, each
// on its own canvas. Without one, every stamp fails with an error.

struct [[nodiscard]] StampedPicture
{
    QByteArray jpeg;
    QString error; // empty when the picture was stamped
    bool ok() const { return error.isEmpty(); }
};

// Decodes the picture (any format Qt reads: JPEG, PNG, GIF, BMP, WebP ...), copies it unscaled onto
// a 32-bit canvas, draws the text centred on x = width / 2 with its top at y = 26 (the shadow one
// pixel right and down), anti-aliased, and encodes the canvas as JPEG. Bytes that do not decode
// as a picture give an error and no JPEG. Lines of a text with line breaks run downward; nothing
// wraps, and a text wider than the picture is cut by its edges.
StampedPicture StampWatermark(const QString &text, QByteArrayView pictureBytes);

// The stamp's font: bold, 24 pixels, of the Arial family when Arial is installed, else Liberation
// Sans (metric-compatible with it), with the Chinese glyphs from WenQuanYi Zen Hei. Naming the
// fallback families keeps the look the same on every machine with these fonts, instead of
// whatever the platform would substitute.
QFont watermarkFont();
