// SPDX-License-Identifier: MIT
#include "pictures/Watermark.h"

#include <QBuffer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

namespace {

constexpr int kTextTop = 26;
constexpr int kFontPixels = 24;

// A smooth picture whose colour depends on the absolute position, so two widths agree on the
// columns they share and a shifted or scaled copy shows.
QImage makePicture(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(60 + x / 8, 60 + y / 8, 100));
    }
    return picture;
}

QByteArray encode(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, 100);
    return bytes;
}

QImage stamp(const QString &text, const QImage &picture)
{
    const StampedPicture stamped = StampWatermark(text, encode(picture, "PNG"));
    if (!stamped.ok())
        qWarning() << stamped.error;
    return QImage::fromData(stamped.jpeg).convertToFormat(QImage::Format_RGB32);
}

int difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The box of the pixels the stamp changed visibly, and the largest change outside it grown by
// a margin (what JPEG leaves of an untouched area).
struct Change
{
    QRect box;
    int elsewhere = 0;
};

Change changeBetween(const QImage &before, const QImage &after)
{
    Change change;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (difference(before.pixel(x, y), after.pixel(x, y)) > 40)
                change.box |= QRect(x, y, 1, 1);
        }
    }
    const QRect margin = change.box.adjusted(-4, -4, 4, 4);
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (!margin.contains(x, y))
                change.elsewhere =
                    std::max(change.elsewhere, difference(before.pixel(x, y), after.pixel(x, y)));
        }
    }
    return change;
}

// The mean column of the brightening the white letters cause, weighted by its amount.
double letterCentre(const QImage &before, const QImage &after)
{
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const int gain = qGray(after.pixel(x, y)) - qGray(before.pixel(x, y)) - 20;
            if (gain > 0) {
                sum += double(x) * gain;
                weight += gain;
            }
        }
    }
    return weight > 0 ? sum / weight : -1;
}

} // namespace

class TestWatermark : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void oddWidthKeepsTheHalfPixel();
    void anyInputGivesJpeg_data();
    void anyInputGivesJpeg();
    void undecodableBytesFail_data();
    void undecodableBytesFail();
    void sameInputSameBytes();
    void fontsAreTheNamedOnes();
};

void TestWatermark::placement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("widerThanPicture");
    QTest::newRow("800 x 800, chinese") << 800 << 800 << "旗舰店" << 1 << false;
    QTest::newRow("801 wide, mixed") << 801 << 200 << "Quorvel 旗舰店" << 1 << false;
    QTest::newRow("text wider than the picture")
        << 120 << 150 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << 1 << true;
    QTest::newRow("two lines") << 400 << 200 << "Quorvel\n旗舰店" << 2 << false;
}

void TestWatermark::placement()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, widerThanPicture);
    const QImage before = makePicture(width, height);
    const QImage after = stamp(text, before);
    QCOMPARE(after.size(), before.size());

    const Change change = changeBetween(before, after);
    QVERIFY(change.box.isValid());
    // Letters start a little below the top of their line, and the line(s) never wrap.
    QVERIFY2(change.box.top() >= kTextTop && change.box.top() <= kTextTop + 8,
             qPrintable(QString::number(change.box.top())));
    const int lineBottom = kTextTop + lines * kFontPixels * 6 / 5 + 2;
    QVERIFY2(change.box.bottom() <= lineBottom && change.box.bottom() > lineBottom - 24,
             qPrintable(QString::number(change.box.bottom())));
    // Centred on the middle column (the shadow adds one to the right).
    const double centre = (change.box.left() + change.box.right()) / 2.0;
    QVERIFY2(std::abs(centre - width / 2.0) <= 2, qPrintable(QString::number(centre)));
    if (widerThanPicture) {
        // Runs past both edges (up to the gap between two letters), not wrapped or squeezed.
        QVERIFY2(change.box.left() <= 8, qPrintable(QString::number(change.box.left())));
        QVERIFY2(change.box.right() >= width - 9, qPrintable(QString::number(change.box.right())));
    }
    // Everything else is the picture as it was, give or take JPEG's rounding.
    QVERIFY2(change.elsewhere <= 4, qPrintable(QString::number(change.elsewhere)));
}

void TestWatermark::oddWidthKeepsTheHalfPixel()
{
    const QString text = QStringLiteral("Quorvel 旗舰店");
    const QImage even = makePicture(800, 100);
    const QImage odd = makePicture(801, 100);
    const double shift =
        letterCentre(odd, stamp(text, odd)) - letterCentre(even, stamp(text, even));
    // The letters are placed at fractional positions: half a pixel to the right, measured through
    // the shadow and JPEG as a little more. A whole-pixel anchor (400 or 401) shifts by 0 or 1.
    QVERIFY2(shift > 0.3 && shift < 0.9, qPrintable(QString::number(shift)));
}

void TestWatermark::anyInputGivesJpeg_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QImage transparent = makePicture(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x)
            transparent.setPixelColor(x, y, QColor(255, 0, 0, x % 256));
    }
    QTest::newRow("png with transparency") << encode(transparent, "PNG");
    QTest::newRow("jpeg") << encode(makePicture(300, 200), "JPEG");
    QTest::newRow("bmp") << encode(makePicture(300, 200), "BMP");
    QTest::newRow("indexed png") << encode(
        makePicture(300, 200).convertToFormat(QImage::Format_Indexed8), "PNG");
}

void TestWatermark::anyInputGivesJpeg()
{
    QFETCH(QByteArray, bytes);
    const StampedPicture stamped = StampWatermark(QStringLiteral("旗舰店"), bytes);
    QVERIFY2(stamped.ok(), qPrintable(stamped.error));
    QBuffer buffer;
    buffer.setData(stamped.jpeg);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage decoded = reader.read();
    QCOMPARE(decoded.size(), QSize(300, 200));
    QVERIFY(!decoded.hasAlphaChannel());
}

void TestWatermark::undecodableBytesFail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("html error page")
        << QByteArray("<html><head><title>404 Not Found</title></head><body>404</body></html>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut-off png") << encode(makePicture(300, 200), "PNG").left(40);
}

void TestWatermark::undecodableBytesFail()
{
    QFETCH(QByteArray, bytes);
    const StampedPicture stamped = StampWatermark(QStringLiteral("旗舰店"), bytes);
    QVERIFY(!stamped.ok());
    QVERIFY(stamped.jpeg.isEmpty());
}

void TestWatermark::sameInputSameBytes()
{
    // Several picture workers stamp at the same time: each stamp must come out as a lone one.
    const QByteArray input = encode(makePicture(400, 300), "JPEG");
    const QString text = QStringLiteral("Quorvel 旗舰店");
    const StampedPicture first = StampWatermark(text, input);
    QVERIFY(first.ok());
    QCOMPARE(StampWatermark(text, input).jpeg, first.jpeg);
    QList<QFuture<StampedPicture>> runs;
    for (int i = 0; i < 4; ++i)
        runs.append(QtConcurrent::run([&] { return StampWatermark(text, input); }));
    for (QFuture<StampedPicture> &run : runs)
        QCOMPARE(run.result().jpeg, first.jpeg);
}

void TestWatermark::fontsAreTheNamedOnes()
{
    const QFont font = watermarkFont();
    QCOMPARE(QFontInfo(font).pixelSize(), kFontPixels);
    QVERIFY(QFontInfo(font).bold());
    const QString latin = font.families().constFirst();
    QVERIFY(latin == "Arial" || latin == "Liberation Sans");

    // Latin letters from the Arial family's font, Chinese ones from WenQuanYi Zen Hei: never a
    // font the platform happened to pick.
    QTextLayout layout(QStringLiteral("Shop旗舰店"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families.append(run.rawFont().familyName());
    families.sort();
    QStringList expected{latin, QStringLiteral("WenQuanYi Zen Hei")};
    expected.sort();
    QCOMPARE(families, expected);
}

QTEST_MAIN(TestWatermark)
#include "test_watermark.moc"
