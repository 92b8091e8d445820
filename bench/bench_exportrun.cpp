// SPDX-License-Identifier: MIT
// A whole export of 500 selected rows (descriptions of about 20 KB, 5 pictures each served by
// the local marketplace, with the detail data and the property answer of their category) with
// pictures skipped (cbDL ticked) and fetched. Counters: wall time and CPU time of the exporting
// thread per row. The writer alone, beside its floor, is measured in bench_export.
#include "export/PackageExport.h"
#include "harvest/ItemTable.h"
#include "pictures/PackagePictures.h"
#include "storage/PageCache.h"
#include "tests/support/TestSupport.h"
#include "tools/market/MarketServer.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int kRows = 500;
constexpr int kPictures = 5;

// This counts only the calling thread's CPU time, so the local server's work on other threads is
// left out. The return value of clock_gettime is not checked.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString itemPage(const QString &host)
{
    QString page = QStringLiteral("<title>纯棉T恤-淘宝网</title><div data-catid=\"50000671\">"
                                  "<em class=\"tb-rmb-num\"> 99.00 </em><script>"
                                  "{\"wholeSibUrl\":\"//%1/sib.htm\"}</script>"
                                  "<a href=\"buy.htm?old_quantity=120&x\">")
                       .arg(host);
    for (int p = 0; p < kPictures; ++p)
        page += QStringLiteral("<img data-src=\"//%1/p/%2.jpg_60x60.jpg\">").arg(host).arg(p);
    return page;
}

QString description(int row)
{
    QString text;
    // Parts are appended until the text reaches at least 20 × 1024 characters, so the last part
    // may overshoot.
    for (int part = 0; text.size() < 20 * 1024; ++part)
        text += QStringLiteral("<p style=\"text-align:center\">纯棉T恤，宽松版型, 第%1款 第%2段"
                               "</p>\r\n<img src=\"https://img.example/%1/%2.jpg\" />\n")
                    .arg(row)
                    .arg(part);
    return text;
}

struct Marketplace
{
    market::MarketServer server;
    Marketplace()
    {
        server.start();
        market::Route sib;
        // The stock answer lists two stock units, with stocks 5 and 7, at price 99.
        sib.body = "{\"sendCity\":\"浙江杭州\",\"skuMap\":{\";1627207:28320;\":{\"price\":\"99\","
                   "\"stock\":\"5\"},\";1627207:28321;\":{\"price\":\"99\",\"stock\":\"7\"}}}";
        server.route(QStringLiteral("/sib.htm"), sib);
        market::Route props;
        props.body = "{\"props\":[{\"name\":\"颜色分类\",\"pid\":1627207,\"values\":["
                     "{\"name\":\"红色\",\"vid\":28320}]}]}";
        server.route(QStringLiteral("/apitools/ajax_props.do"), props);
        market::Route picture;
        picture.contentType = "image/jpeg";
        // One 400×400 JPEG is encoded once and served under all kPictures paths.
        picture.body = encodedPicture(QSize(400, 400), Qt::darkCyan, "JPEG");
        for (int p = 0; p < kPictures; ++p)
            server.route(QStringLiteral("/p/%1.jpg").arg(p), picture);
    }
};

void ExportRun500(benchmark::State &state)
{
    // The marketplace is static, so the server starts only once and serves both argument runs.
    static Marketplace market;
    const bool skipPictures = state.range(0) != 0;
    Config config = Config::defaults();
    // Only the property host is redirected to the local server; every other setting keeps its
    // default.
    config.propertyHost = market.server.host();
    ItemTable table;
    table.resetTable();
    const QString page = itemPage(market.server.host());
    for (int r = 0; r < kRows; ++r) {
        // appendRow() returns the new row's index, which the setCell calls below use.
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, QStringLiteral("纯棉T恤 第%1号").arg(r));
        table.setCell(ItemTable::ColDescription, row, description(r));
        table.setCell(ItemTable::ColHtml, row, page);
        table.setCell(ItemTable::ColProperties, row, QStringLiteral("颜色分类:红色"));
    }
    QTemporaryDir dir;
    // The page cache lives in the temporary folder and is given a callback that does nothing.
    PageCache cache(QStringLiteral("pw"), [](const QString &) {});
    cache.open(dir.filePath(QStringLiteral("DB.sqlite")));
    RecordingWindow window;
    window.optionSkipMainPictures = skipPictures;

    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Each iteration gets fresh package paths from the current time. The picture folder is
        // created before the export runs.
        const PackagePaths paths = packagePaths(dir.path(), QDateTime::currentDateTime());
        QDir().mkdir(paths.pictureFolder);
        PackageExport job(table, window, DataSource::TaoBao, paths, config, &cache,
                          &savePackagePicture);
        // The clocks start after the job is built, so only run() is timed.
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // The cancel check always returns false, so the run is never stopped. A failed run is
        // still added to both totals.
        if (job.run([] { return false; }).outcome != PackageExport::Outcome::Written)
            state.SkipWithError("export failed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += threadCpuSeconds() - cpuStart;
    }
    // Totals are divided by iterations × rows. For example, one iteration taking 5 s of wall time
    // gives 5000 / 500 = 10 ms per row.
    const double runs = double(state.iterations()) * kRows;
    state.counters["wall_ms_per_row"] = wall * 1000 / runs;
    state.counters["cpu_ms_per_row"] = cpu * 1000 / runs;
}

} // namespace

// Argument: 1 pictures skipped (cbDL ticked), 0 pictures fetched and written.
BENCHMARK(ExportRun500)
    ->ArgName("skip_pictures")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
