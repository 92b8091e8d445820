// SPDX-License-Identifier: MIT
// The harvesters' patterns over a realistic item page of about 300 KB, one page per iteration,
// each beside a floor measured in the same iterations: a plain QString search for the
// pattern's literal over the same page (for list patterns, counting every occurrence,
// letter case ignored as patterns::allCapturesIgnoringCase does). Counters: floor_us (floor time
// per page), x_floor (pattern time / floor time), results (length of the value or number of
// entries). A second pair fetches the page as text from the local marketplace server beside
// fetchBytes of the same bytes. The whole extraction of the page's values runs beside the same
// extraction written in JavaScript and run by Node over the same page (bench/node_extraction.js):
// counters cpu_us and node_cpu_us (processor time per page, ours and Node's) and x_node (ours /
// Node's).
#include "harvest/TaoBaoPageValues.h"
#include "tools/market/MarketServer.h"
#include "util/CodePage936.h"
#include "web/Patterns.h"
#include "web/WebClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

// An item page in the old Taobao layout: a long head of scripts and styles, the sale
// properties with swatch pictures, the attribute list, a description with lazily loaded
// pictures, and recommendation blocks and a footer full of lists after it.
QString buildItemPage()
{
    QString page;
    page += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"gbk\" />\n"
                           "<title>2014春装新款韩版修身显瘦长袖雪纺连衣裙女-淘宝网</title>\n"
                           "<meta name=\"keywords\" content=\"连衣裙,女装,雪纺\" />\n");
    for (int i = 0; i < 40; ++i) {
        page += QStringLiteral("<link rel=\"stylesheet\" href=\"http://g.tbcdn.cn/tb/item/"
                               "1.%1.%2/apps/item/style.css\" />\n")
                    .arg(i)
                    .arg(i * 7);
    }
    page += QStringLiteral("<script>\nvar g_config = {appId:1, shopId:'57301', itemId:'3701'};\n");
    for (int i = 0; i < 900; ++i) {
        page += QStringLiteral("g_config.module%1 = {\"name\":\"mod%1\",\"path\":\"http://g.tbcdn."
                               "cn/kissy/k/1.4.%2/mod%1-min.js\",\"deps\":[\"dom\",\"event\"]};\n")
                    .arg(i)
                    .arg(i % 13);
    }
    page += QStringLiteral("g_config.dynamicScript(\"http://detailskip.taobao.com/json/"
                           "ifq.htm?id=3701&sid=57301&q=1\");\n</script>\n</head>\n<body>\n");
    page += QStringLiteral("<div class=\"tb-detail-hd\"><h3>2014春装新款韩版修身显瘦长袖雪纺"
                           "连衣裙女</h3></div>\n<ul class=\"tb-meta\"><li><em "
                           "class=\"tb-rmb\">&yen;</em><em class=\"tb-rmb-num\">168.00</em>"
                           "</li></ul>\n<ul data-property=\"颜色分类\" class=\"J_TSaleProp\">\n");
    const QStringList colours = {QStringLiteral("红色"), QStringLiteral("黑色"),
                                 QStringLiteral("白色"), QStringLiteral("藏青"),
                                 QStringLiteral("杏色"), QStringLiteral("粉红")};
    for (int i = 0; i < colours.size(); ++i) {
        page += QStringLiteral("<li data-value=\"1627207:2834%1\" title=\"%2\"><a href=\"#\" "
                               "style=\"background:url(http://img01.taobaocdn.com/bao/uploaded/i%1/"
                               "T1sw%1XXcFgXXXXXXXX_!!0-item_pic.jpg_30x30.jpg) center "
                               "no-repeat;\"><span>%2</span></a></li>\n")
                    .arg(i)
                    .arg(colours[i]);
    }
    page += QStringLiteral("</ul>\n<div id=\"attributes\"><ul class=\"attributes-list\">\n");
    const QStringList names = {QStringLiteral("品牌"), QStringLiteral("尺码"),
                               QStringLiteral("面料"), QStringLiteral("风格"),
                               QStringLiteral("袖长"), QStringLiteral("领型")};
    for (int i = 0; i < 30; ++i) {
        page += QStringLiteral("<li title=\"&nbsp;值%1\">%2:&nbsp;值%1</li>\n")
                    .arg(i)
                    .arg(names[i % names.size()]);
    }
    page += QStringLiteral("</ul></div>\n<div id=\"description\"><div class=\"content\">\n");
    for (int i = 0; i < 640; ++i) {
        page += QStringLiteral("<p>这款连衣裙采用优质雪纺面料，柔软亲肤，透气舒适，第%1段。</p>"
                               "<img class=\"lazy\" data-src=\"http://img01.taobaocdn.com/imgextra/"
                               "i%2/57301/T2%1XXXXXXXXXXXXX_!!57301.jpg\" src=\"spaceball.gif\" "
                               "/>\n")
                    .arg(i)
                    .arg(i % 4);
    }
    page += QStringLiteral("</div></div>\n");
    for (int block = 0; block < 60; ++block) {
        page += QStringLiteral("<div class=\"tb-recommend\"><ul>\n");
        for (int i = 0; i < 6; ++i) {
            page += QStringLiteral("<li><a href=\"http://item.taobao.com/item.htm?id=38%1%2\" "
                                   "title=\"推荐宝贝%1-%2\"><img data-src=\"http://img.alicdn.com/"
                                   "bao/uploaded/i2/T1r%1%2.png_120x120.png\" /></a>"
                                   "<em>&yen;99.00</em></li>\n")
                        .arg(block)
                        .arg(i);
        }
        page += QStringLiteral("</ul></div>\n");
    }
    page += QStringLiteral("<div id=\"footer\"><ul><li>关于淘宝</li><li>合作伙伴</li></ul>"
                           "</div>\n</body></html>\n");
    return page;
}

const QString &itemPage()
{
    static const QString page = buildItemPage();
    return page;
}

struct PatternCase
{
    const char *name;
    QString pattern;
    bool list;            // patterns::allCapturesIgnoringCase (every match) rather than
                          // patterns::firstCaptureCaseSensitive (first match)
    QString floorLiteral; // what the floor searches for
    bool floorToLast;     // the floor also finds the last "</ul>", as the greedy capture must
};

qsizetype floorSearch(const PatternCase &c, const QString &page)
{
    if (!c.list) {
        qsizetype at = page.indexOf(c.floorLiteral);
        if (c.floorToLast)
            at += page.lastIndexOf(QStringLiteral("</ul>"));
        return at;
    }
    qsizetype count = 0;
    for (qsizetype at = page.indexOf(c.floorLiteral, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(c.floorLiteral, at + c.floorLiteral.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void runPattern(benchmark::State &state, const PatternCase &c)
{
    const QString &page = itemPage();
    double patternTime = 0;
    double floorTime = 0;
    qsizetype results = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (c.list) {
            const QStringList found = patterns::allCapturesIgnoringCase(c.pattern, page);
            results = found.size();
            benchmark::DoNotOptimize(found);
        } else {
            const QString found = patterns::firstCaptureCaseSensitive(c.pattern, page);
            results = found.size();
            benchmark::DoNotOptimize(found);
        }
        const auto middle = Clock::now();
        qsizetype floor = floorSearch(c, page);
        benchmark::DoNotOptimize(floor);
        const auto end = Clock::now();
        state.SetIterationTime(seconds(middle - start));
        patternTime += seconds(middle - start);
        floorTime += seconds(end - middle);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorTime / iterations * 1e6;
    state.counters["x_floor"] = floorTime > 0 ? patternTime / floorTime : 0;
    state.counters["results"] = static_cast<double>(results);
    const qsizetype pageBytes = toCodePage936(page).size();
    state.counters["page_kB"] = static_cast<double>(pageBytes) / 1024;
    state.SetBytesProcessed(state.iterations() * pageBytes);
}

// Fetching the page as text (transfer and decoding) beside fetching its bytes alone.
void runFetch(benchmark::State &state)
{
    market::MarketServer server;
    market::Route route;
    route.contentType = "text/html; charset=GBK";
    route.body = toCodePage936(itemPage());
    server.route(QStringLiteral("/item.htm"), route);
    if (!server.start()) {
        state.SkipWithError("the marketplace server did not start");
        return;
    }
    const QString url = server.url(QStringLiteral("/item.htm?id=3701"));
    WebClient tc;
    double textTime = 0;
    double bytesTime = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QString text = tc.fetchText(url);
        benchmark::DoNotOptimize(text);
        const auto middle = Clock::now();
        const std::optional<QByteArray> bytes = tc.fetchBytes(url);
        benchmark::DoNotOptimize(bytes);
        const auto end = Clock::now();
        if (text.size() != itemPage().size() || !bytes) {
            state.SkipWithError("the page did not come back whole");
            return;
        }
        state.SetIterationTime(seconds(middle - start));
        textTime += seconds(middle - start);
        bytesTime += seconds(end - middle);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_us"] = bytesTime / iterations * 1e6;
    state.counters["x_floor"] = bytesTime > 0 ? textTime / bytesTime : 0;
    state.SetBytesProcessed(state.iterations() * route.body.size());
}

QJsonObject valuesAsJson(const taobao::PageValues &values)
{
    QJsonObject json;
    json[QStringLiteral("title")] = values.title;
    json[QStringLiteral("category")] =
        values.category ? QJsonValue(*values.category) : QJsonValue(QJsonValue::Null);
    json[QStringLiteral("price")] = values.price;
    json[QStringLiteral("descriptionAddress")] = values.descriptionAddress;
    json[QStringLiteral("properties")] = QJsonArray::fromStringList(values.properties);
    return json;
}

// Node's time per page for the same extraction of the same page, and its values; an error text
// when Node cannot be run.
struct NodeRun
{
    double usPerPage = 0;
    QJsonObject values;
    QString error;
};

NodeRun runNode(const QString &page, const QString &head, int iterations)
{
    QTemporaryFile file;
    if (!file.open() || file.write(page.toUtf8()) < 0 || !file.flush())
        return {0, {}, QStringLiteral("the page file could not be written")};
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(QUORVEL_NODE_EXTRACTION_SCRIPT),
                                        file.fileName(), head, QString::number(iterations)});
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        return {0,
                {},
                QStringLiteral("node did not run (Debian package nodejs): ") +
                    QString::fromLocal8Bit(node.readAllStandardError())};
    }
    const QJsonObject reply = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    return {reply.value(QStringLiteral("usPerPage")).toDouble(),
            reply.value(QStringLiteral("values")).toObject(), QString()};
}

// One item page's whole extraction (title, category, price, description address, properties)
// beside Node's, measured in the same run over the same page.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void runPageValues(benchmark::State &state)
{
    const QString &page = itemPage();
    const QString head = QStringLiteral("http://");
    // The ratio compares processor time, on both sides: on a machine shared with other work,
    // wall time says more about the neighbours than about either program.
    double ourCpu = 0;
    taobao::PageValues values;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        values = taobao::pageValues(page, head);
        benchmark::DoNotOptimize(values);
        ourCpu += processCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds(Clock::now() - start));
    }
    const double ourUs = ourCpu / static_cast<double>(state.iterations()) * 1e6;
    const NodeRun node =
        runNode(page, head, static_cast<int>(qMax<int64_t>(state.iterations(), 200)));
    if (!node.error.isEmpty()) {
        state.SkipWithError(qPrintable(node.error));
        return;
    }
    // A faster Node that finds other values would be no measure.
    if (node.values != valuesAsJson(values)) {
        state.SkipWithError("Node's values differ from ours");
        return;
    }
    state.counters["cpu_us"] = ourUs;
    state.counters["node_cpu_us"] = node.usPerPage;
    state.counters["x_node"] = node.usPerPage > 0 ? ourUs / node.usPerPage : 0;
    state.counters["results"] = static_cast<double>(values.properties.size());
}

// One benchmark per pattern that the item pages are cut with, and the fetch of the page itself.
bool registerPatternBenchmarks()
{
    static const PatternCase cases[] = {
        {"firstCaptureCaseSensitive/title", QStringLiteral("<title>([^-淘宝网<]*)"), false,
         QStringLiteral("<title>"), false},
        {"firstCaptureCaseSensitive/price", QStringLiteral("<em class=\"tb-rmb-num\">([^<]*)"),
         false, QStringLiteral("<em class=\"tb-rmb-num\">"), false},
        {"firstCaptureCaseSensitive/dynamicScript",
         QStringLiteral("g_config.dynamicScript\\(\"([^\"]*)"), false,
         QStringLiteral("g_config.dynamicScript(\""), false},
        {"firstCaptureCaseSensitive/attributes",
         QStringLiteral("attributes-list\">([\\w\\W]+)</ul>"), false,
         QStringLiteral("attributes-list\">"), true},
        {"allCapturesIgnoringCase/attributeTitles",
         QStringLiteral("<li title=\"[^\"]*\">([^<]*)</li>"), true, QStringLiteral("<li title=\""),
         false},
        {"allCapturesIgnoringCase/dataSrc", QStringLiteral("data-src=\"([^\"]*)"), true,
         QStringLiteral("data-src=\""), false},
        {"allCapturesIgnoringCase/swatches", QStringLiteral("style=\"background:url\\(([^\\)]*)"),
         true, QStringLiteral("style=\"background:url("), false},
        {"allCapturesIgnoringCase/pictures",
         QStringLiteral("http://([^\"]+(?:jpg|gif|png|bmp|jpeg))"), true, QStringLiteral("http://"),
         false},
    };
    for (const PatternCase &c : cases) {
        benchmark::RegisterBenchmark(c.name,
                                     [&c](benchmark::State &state) { runPattern(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("pageValues/itemPage", runPageValues)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("fetchText/itemPage", runFetch)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}

[[maybe_unused]] const bool g_registered = registerPatternBenchmarks();

} // namespace
