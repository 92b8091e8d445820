// SPDX-License-Identifier: MIT
// Saving and restoring an item table of 500 rows whose page texts are about 150 KB each, beside
// the floor measured in the same run: OpenSSL AES-ECB plus hexadecimal coding of the same plain
// bytes, with nothing else. Counters: wall time and peak memory growth of one operation, and
// both as multiples of the floor ("x_floor_time", "x_floor_mem").
#include "harvest/ItemTable.h"
#include "storage/FileIO.h"
#include "storage/ItemTableFile.h"
#include "util/CodePage936.h"
#include "util/Json.h"
#include "util/Platform.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 500;
constexpr qsizetype kPageBytes = 150 * 1024;

// Resident memory of the process in bytes: the current size, or the high-water mark.
qint64 residentBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    }
    return 0;
}

// Peak memory growth of one operation: the high-water mark is reset before it.
class PeakMemory
{
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = residentBytes("VmRSS");
    }
    qint64 growth() const { return residentBytes("VmHWM") - m_base; }

private:
    qint64 m_base = 0;
};

// An item page of about kPageBytes in code page 936: markup, Chinese text, quotes and solidi.
QString pageText(int row)
{
    QString page;
    qsizetype bytes = 0;
    for (int line = 0; bytes < kPageBytes; ++line) {
        const QString text = QStringLiteral("<div class=\"desc\" id=\"d%1-%2\"><p>宝贝描述：纯棉 "
                                            "T恤 包邮 颜色分类 尺码 S M L XL</p><img "
                                            "src=\"http://img.example/%1/%2.jpg\" />\t\"quoted\" "
                                            "/ \\ </div>\r\n")
                                 .arg(row)
                                 .arg(line);
        bytes += toCodePage936(text).size();
        page += text;
    }
    return page;
}

ItemTable &benchTable()
{
    static ItemTable table;
    static bool filled = false;
    if (!filled) {
        table.resetTable();
        for (int r = 0; r < kRows; ++r) {
            const int row = table.appendRow().row;
            table.setCell(ItemTable::ColTitle, row, QStringLiteral("宝贝标题 %1 【包邮】").arg(r));
            table.setCell(ItemTable::ColPrice, row, "99.00");
            table.setCell(ItemTable::ColHtml, row, pageText(r));
            table.setCell(ItemTable::ColDescription, row, pageText(r).left(20000));
            table.setCell(ItemTable::ColLink, row,
                          QStringLiteral("https://item.example/item.htm?id=%1").arg(r));
            table.setAttributeCell(row, 0, "颜色", "红色");
        }
        filled = true;
    }
    return table;
}

// The plain bytes the item table file holds: the table as JSON in code page 936.
const QByteArray &plainBytes()
{
    static const QByteArray plain = [] {
        JsonValue rows = JsonValue::array();
        for (const QStringList &cells : benchTable().snapshot()) {
            JsonValue row = JsonValue::object();
            for (int j = 0; j < cells.size(); ++j)
                row.insert(QString::number(j), JsonValue::string(cells[j]));
            rows.append(row);
        }
        return toCodePage936(writeJson(rows));
    }();
    return plain;
}

const QString &benchFolder()
{
    static QTemporaryDir dir;
    static const QString folder = dir.path();
    return folder;
}

// OpenSSL alone: the plain bytes through AES-128-ECB (the last block zero-filled), then
// upper-case hex.
QByteArray floorEncipher(const QByteArray &plain)
{
    static const unsigned char key[16] = {'q', 'v', 't', 'm'};
    const qsizetype whole = plain.size() / 16 * 16;
    QByteArray cipher(whole + (plain.size() > whole ? 16 : 0), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int written = 0;
    EVP_EncryptUpdate(ctx, out, &written,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(whole));
    if (cipher.size() > whole) {
        unsigned char last[16] = {};
        std::copy(plain.constBegin() + whole, plain.constEnd(), last);
        EVP_EncryptUpdate(ctx, out + whole, &written, last, 16);
    }
    EVP_CIPHER_CTX_free(ctx);
    return cipher.toHex().toUpper();
}

QByteArray floorDecipher(const QByteArray &hex)
{
    static const unsigned char key[16] = {'q', 'v', 't', 'm'};
    QByteArray bytes = QByteArray::fromHex(hex);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int written = 0;
    auto *data = reinterpret_cast<unsigned char *>(bytes.data());
    EVP_DecryptUpdate(ctx, data, &written, data, int(bytes.size()));
    EVP_CIPHER_CTX_free(ctx);
    return bytes;
}

struct Figures
{
    double seconds = 0;
    double peakBytes = 0;
};
Figures g_floorEncipher;
Figures g_floorDecipher;

// Times one operation per iteration and reports its wall time and peak memory growth, and their
// multiples of the floor when one is given.
template <typename Prepare, typename Operation>
void measure(benchmark::State &state, Figures *record, const Figures *floor, Prepare prepare,
             Operation operation)
{
    Figures best{1e100, 0};
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        PeakMemory peak;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        operation();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        best.seconds = std::min(best.seconds, took.count());
        best.peakBytes = std::max(best.peakBytes, double(peak.growth()));
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = best.peakBytes / (1024 * 1024);
    state.counters["plain_MB"] = double(plainBytes().size()) / (1024 * 1024);
    if (record)
        *record = best;
    if (floor && floor->seconds > 0) {
        state.counters["x_floor_time"] = best.seconds / floor->seconds;
        state.counters["x_floor_mem"] = best.peakBytes / std::max(floor->peakBytes, 1.0);
    }
}

void FloorEncipher(benchmark::State &state)
{
    const QByteArray &plain = plainBytes();
    measure(
        state, &g_floorEncipher, nullptr, [] {},
        [&] { benchmark::DoNotOptimize(floorEncipher(plain)); });
}

void FloorDecipher(benchmark::State &state)
{
    const QByteArray hex = floorEncipher(plainBytes());
    measure(
        state, &g_floorDecipher, nullptr, [] {},
        [&] { benchmark::DoNotOptimize(floorDecipher(hex)); });
}

void SaveItemTable500(benchmark::State &state)
{
    const ItemTable &table = benchTable();
    const QString path = platform::joinPath(benchFolder(), kItemTableFileName);
    measure(
        state, nullptr, &g_floorEncipher, [] {},
        [&] {
            if (!saveItemTableFile(table, path).ok())
                state.SkipWithError("save failed");
        });
}

void LoadItemTable500(benchmark::State &state)
{
    const QString path = platform::joinPath(benchFolder(), kItemTableFileName);
    if (!saveItemTableFile(benchTable(), path).ok()) {
        state.SkipWithError("save failed");
        return;
    }
    ItemTable table;
    measure(
        state, nullptr, &g_floorDecipher, [&] { table.resetTable(); },
        [&] {
            if (!loadItemTableFile(table, path).ok() || table.rowCount() != kRows + 1)
                state.SkipWithError("load failed");
        });
}

} // namespace

// The floors run first: the two table benchmarks divide by them.
BENCHMARK(FloorEncipher)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(FloorDecipher)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(SaveItemTable500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(LoadItemTable500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
