// SPDX-License-Identifier: MIT
// Stamping the watermark on an 800 x 800 JPEG and writing the picture file, per picture, beside
// ImageMagick's convert doing the equivalent in the same run (decode, draw the text with its
// shadow, encode at quality 100, write the file), and beside the floor of decoding and encoding
// the same picture with Qt and nothing drawn. Every figure is wall time.
//
// And a picture download of 200 such pictures from the local marketplace, stamped, by the pool
// of workers, beside the floor of the same 200 stamps on one thread divided by the pool's size.
#include "bench/QuietWindow.h"
#include "harvest/ItemTable.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFile.h"
#include "pictures/Watermark.h"
#include "tools/market/MarketServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QString kText = QStringLiteral("旗舰店 Quorvel");

// A photograph-like picture: smooth shading with fine noise, which JPEG finds as hard as a
// real item photo.
QByteArray itemPhoto()
{
    QImage picture(800, 800, QImage::Format_RGB32);
    QRandomGenerator random(14);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(random.bounded(24));
            picture.setPixel(x, y,
                             qRgb(40 + x / 5 + noise,
                                  60 + int(80 * std::sin(y / 60.0)) + 80 + noise,
                                  90 + (x + y) / 10 + noise));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

struct Scratch
{
    QTemporaryDir folder;
    QByteArray photo = itemPhoto();
    QString photoPath = folder.filePath("photo.jpg");
    Scratch()
    {
        QFile file(photoPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(photo);
    }
};

Scratch &scratch()
{
    static Scratch instance;
    return instance;
}

void BM_DecodeEncodeFloor(benchmark::State &state)
{
    for (auto _ : state) {
        const QImage picture = QImage::fromData(scratch().photo);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 100);
        benchmark::DoNotOptimize(jpeg.data());
    }
}
BENCHMARK(BM_DecodeEncodeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StampWatermark(benchmark::State &state)
{
    for (auto _ : state) {
        const StampedPicture stamped = StampWatermark(kText, scratch().photo);
        if (!stamped.ok())
            state.SkipWithError(qPrintable(stamped.error));
        benchmark::DoNotOptimize(stamped.jpeg.data());
    }
}
BENCHMARK(BM_StampWatermark)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stamp and the atomic write of the picture file, as a picture download does per picture.
void BM_WriteStampedPictureFile(benchmark::State &state)
{
    const QString folder = scratch().folder.filePath("ours");
    for (auto _ : state) {
        const PictureFileResult result = writePictureFile(folder, "b.jpg", scratch().photo, kText);
        if (!result.ok())
            state.SkipWithError(qPrintable(result.error));
    }
}
BENCHMARK(BM_WriteStampedPictureFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The package's own binary where Debian names it so, passing over wrappers that may stand in
// front of "convert" on the search path.
QString imageMagickConvert()
{
    const QString debian = QStandardPaths::findExecutable("convert-im6.q16");
    return debian.isEmpty() ? QStandardPaths::findExecutable("convert") : debian;
}

void BM_ImageMagickConvert(benchmark::State &state)
{
    const QString program = imageMagickConvert();
    if (program.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/setup.sh)");
        return;
    }
    const QString font = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    const QStringList arguments{scratch().photoPath,
                                "-font",
                                font,
                                "-pointsize",
                                "24",
                                "-gravity",
                                "North",
                                "-fill",
                                "#00000099",
                                "-annotate",
                                "+1+27",
                                kText,
                                "-fill",
                                "#FFFFFF99",
                                "-annotate",
                                "+0+26",
                                kText,
                                "-quality",
                                "100",
                                scratch().folder.filePath("convert.jpg")};
    for (auto _ : state) {
        QProcess convert;
        convert.start(program, arguments);
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0) {
            state.SkipWithError(qPrintable("convert failed: " + convert.readAllStandardError()));
            return;
        }
    }
    state.SetLabel(program.toStdString());
}
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 selected rows of 4 pictures each, every picture a distinct address of the marketplace.
void BM_DownloadAndStamp200Pictures(benchmark::State &state)
{
    constexpr int kRows = 50;
    constexpr int kPicturesPerRow = 4;
    constexpr int kPictures = kRows * kPicturesPerRow;
    market::MarketServer server;
    if (!server.start()) {
        state.SkipWithError("the marketplace did not start");
        return;
    }
    market::Route picture;
    picture.contentType = "image/jpeg";
    picture.body = scratch().photo;
    ItemTable table;
    for (int row = 0; row < kRows; ++row) {
        QString details;
        for (int i = 0; i < kPicturesPerRow; ++i) {
            const QString path = QStringLiteral("/img/%1/%2.jpg").arg(row).arg(i);
            server.route(path, picture);
            details += QStringLiteral("<img src=\"%1\">").arg(server.url(path));
        }
        const int at = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, at, QStringLiteral("商品 %1").arg(row));
        table.setCell(ItemTable::ColDescription, at, details);
        table.setCell(ItemTable::ColWatermark, at, kText);
    }

    // The floor: the stamps alone, one after another, shared out over the pool without loss.
    QElapsedTimer stamping;
    stamping.start();
    for (int i = 0; i < kPictures; ++i)
        benchmark::DoNotOptimize(StampWatermark(kText, scratch().photo).jpeg.data());
    const double stampsOverPoolMs =
        double(stamping.elapsed()) / PictureDownload::kDefaultWorkerCount;

    QuietWindow window;
    QTemporaryDir folder;
    for (auto _ : state) {
        PictureDownload download(table, window);
        download.start(folder.path(), DataSource::TaoBao);
        download.waitForFinished();
    }
    state.counters["stamps_over_pool_ms"] = stampsOverPoolMs;
    state.counters["pool"] = PictureDownload::kDefaultWorkerCount;
}
BENCHMARK(BM_DownloadAndStamp200Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
