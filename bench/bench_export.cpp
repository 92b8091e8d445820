// SPDX-License-Identifier: MIT
// Writing an upload package of 500 rows with descriptions of about 20 KB, beside the floor
// measured in the same run: the same package text converted to UTF-16 little endian and written
// to a file in one call. The writer also puts its file on disk before renaming it over the final
// name (so a crash cannot leave a renamed but empty package); the second floor adds that one
// flush, to show what the writer costs beyond it. Counters: the package size and the writer's
// wall time as multiples of the floors ("x_floor_time", "x_synced_floor_time").
#include "export/DataPackage.h"
#include "util/Config.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <unistd.h>

namespace {

constexpr int kRows = 500;
constexpr qsizetype kDescriptionChars = 20 * 1024;

// An item description of about kDescriptionChars: markup, Chinese text, quotes, commas and
// line breaks, as harvested pages hold them.
QString description(int row)
{
    QString text;
    for (int part = 0; text.size() < kDescriptionChars; ++part) {
        text += QStringLiteral("<p style=\"text-align:center\">纯棉T恤，宽松版型, 第%1款 第%2段"
                               "</p>\r\n<img src=\"https://img.example/%1/%2.jpg\" />\t\n")
                    .arg(row)
                    .arg(part);
    }
    return text;
}

const QList<PackageRow> &benchRows()
{
    static const QList<PackageRow> rows = [] {
        QList<PackageRow> list;
        for (int r = 0; r < kRows; ++r) {
            PackageRow row;
            row.title = QStringLiteral("2024新款纯棉T恤 宽松 \"爆款\" 第%1号").arg(r);
            row.categoryId = QStringLiteral("50000671");
            row.price = QStringLiteral("99");
            row.province = QStringLiteral("浙江省");
            row.city = QStringLiteral("杭州市");
            row.quantity = QStringLiteral("100");
            row.description = description(r);
            row.propertyPairs = QStringLiteral("20:30;20:31;1627207:28320");
            for (int p = 0; p < 5; ++p)
                row.pictures += QStringLiteral("0123456789abcdef0123456789abcd%1:1:%2:|;")
                                    .arg(p, 2, 10, QLatin1Char('0'))
                                    .arg(p);
            row.stockUnits = QStringLiteral("99:10::1627207:28320;20509:28314;");
            row.salePropertyValues = QStringLiteral("1627207:28320:红色;20509:28314:S;");
            list.append(row);
        }
        return list;
    }();
    return rows;
}

const QString &benchFolder()
{
    static QTemporaryDir dir;
    static const QString folder = dir.path();
    return folder;
}

DataPackageWriter packageOfBenchRows()
{
    DataPackageWriter writer(Config::defaults().rowTemplate);
    for (const PackageRow &row : benchRows())
        writer.appendRow(row);
    return writer;
}

// The whole package text, byte-order mark included, as the floor converts it.
const QString &packageText()
{
    static const QString text = [] {
        QStringDecoder decoder(QStringConverter::Utf16LE,
                               QStringConverter::Flag::ConvertInitialBom);
        return QString(decoder.decode(packageOfBenchRows().bytes()));
    }();
    return text;
}

double g_floorSeconds = 0;
double g_syncedFloorSeconds = 0;

// Times one operation per iteration and reports the best wall time, and its multiple of the
// floor when one is given.
template <typename Operation>
void measure(benchmark::State &state, double *record, bool againstFloor, Operation operation)
{
    double best = 1e100;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    state.counters["package_MB"] = double(packageText().size()) * 2 / (1024 * 1024);
    if (record)
        *record = best;
    if (againstFloor && g_floorSeconds > 0 && g_syncedFloorSeconds > 0) {
        state.counters["x_floor_time"] = best / g_floorSeconds;
        state.counters["x_synced_floor_time"] = best / g_syncedFloorSeconds;
    }
}

// The package text to UTF-16 little endian, written in one call; flushed to disk when asked.
void floorWrite(benchmark::State &state, bool synced)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    const QByteArray bytes = encoder.encode(packageText());
    QFile file(benchFolder() + QStringLiteral("/floor.csv"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || (synced && ::fdatasync(file.handle()) != 0))
        state.SkipWithError("floor write failed");
}

void FloorUtf16Write(benchmark::State &state)
{
    packageText();
    measure(state, &g_floorSeconds, false, [&] { floorWrite(state, false); });
}

void FloorUtf16WriteSynced(benchmark::State &state)
{
    packageText();
    measure(state, &g_syncedFloorSeconds, false, [&] { floorWrite(state, true); });
}

void WritePackage500(benchmark::State &state)
{
    benchRows();
    const QString path = benchFolder() + QStringLiteral("/QRD_20150102103002123.csv");
    measure(state, nullptr, true, [&] {
        if (!packageOfBenchRows().write(path).ok())
            state.SkipWithError("package write failed");
    });
}

} // namespace

// The floors run first: the writer's figures divide by them.
BENCHMARK(FloorUtf16Write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(FloorUtf16WriteSynced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(WritePackage500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
