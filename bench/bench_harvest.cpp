// SPDX-License-Identifier: MIT
// The Taobao harvest against the local marketplace: a whole run of 200 links (wall time beside
// the floor that the 100 ms pause after each link sets), the per-page work of the harvesting
// thread (fetch of page, postage and description, cutting and table writes) on its own, and the
// table writes of a page with 40,000 distinct property names beside plain cell writes.
#include "harvest/HarvestRun.h"
#include "harvest/HarvestSteps.h"
#include "harvest/ItemTable.h"
#include "harvest/TaoBaoItemPage.h"
#include "tools/market/MarketServer.h"
#include "util/CodePage936.h"
#include "util/Config.h"
#include "util/WindowPort.h"
#include "web/WebClient.h"

#include <QEventLoop>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kLinks = 200;
constexpr double kPauseMs = 100.0;

// A window that does nothing; the harvest only reports its end to it.
class QuietWindow : public WindowPort
{
public:
    void clearRunLog() override {}
    void addRunLogLine(const QString &) override {}
    void setCountPanel(const QString &) override {}
    void setButtonCaption(CommandButton, const QString &) override {}
    void setUpdateProgress(qint64, qint64) override {}
    void setRunProgress(int, int) override {}
    void showRunSummary(const QString &) override {}
    void setButtonsEnabled(bool) override {}
    bool appendLinkIfNew(const QString &) override { return false; }
    int linkCount() override { return 0; }
    QString watermarkText() override { return QStringLiteral("水印"); }
    bool skipMainPictures() override { return false; }
    bool skipProperties() override { return false; }
    bool titleWithPrice() override { return true; }
};

// An item page of about 75,000 characters in the old layout, in code page 936.
QByteArray itemPage(const QString &market)
{
    QString page =
        QStringLiteral("<html><head><title>新款碎花连衣裙 夏季 雪纺-淘宝网</title><script>"
                       "g_config.dynamicScript(\"%1/desc/1.js\");</script></head><body>"
                       "<div class=\"tb-detail-hd\"><a title=\"女装/女士精品\">女装</a>"
                       "<a title=\"连衣裙\">连衣裙</a></div>"
                       "<em class=\"tb-rmb\">&yen;</em><em class=\"tb-rmb-num\">128.00</em>"
                       "<div class=\"tb-notice\">公告</div><ul class=\"attributes-list\">")
            .arg(market);
    for (int i = 0; i < 20; ++i)
        page += QStringLiteral("<li title=\"值%1\">属性%1: 值%1</li>").arg(i);
    page += QStringLiteral("</ul>");
    while (page.size() < 75000)
        page += QStringLiteral("<div class=\"desc-filler\"><p>这是一段商品介绍的文字，"
                               "用来把页面填到真实的大小。</p><img src=\"x.jpg\"></div>\n");
    return toCodePage936(page + QStringLiteral("</body></html>"));
}

struct Market
{
    Market()
    {
        server.start();
        Config config = appConfig();
        config.Head = QStringLiteral("http://");
        config.postageHost = server.host();
        config.taobaoItemHost = server.host();
        setAppConfig(config);
        market::Route page;
        page.contentType = "text/html; charset=GBK";
        page.body = itemPage(server.url(QString()));
        server.route(QStringLiteral("/item.htm"), page);
        market::Route postage;
        postage.contentType = "text/html; charset=GBK";
        postage.body = toCodePage936(
            QStringLiteral("$callback({location:'浙江杭州',destination:'上海',"
                           "carriage:'快递:<span>10.00</span>元',estimation:'3天内送达'});"));
        server.route(QStringLiteral("/json/postageFee.htm"), postage);
        market::Route description;
        description.contentType = "text/html; charset=GBK";
        description.body = toCodePage936(QStringLiteral("var desc='<p>描述</p>';\n"));
        server.route(QStringLiteral("/desc/1.js"), description);
    }
    QStringList links(int count) const
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(server.url(QStringLiteral("/item.htm?id=%1").arg(i)));
        return list;
    }
    market::MarketServer server;
};

Market &market()
{
    static Market m;
    return m;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time of a whole run; the floor is the pauses alone. Process CPU includes the server.
void BM_HarvestRun200Links(benchmark::State &state)
{
    const QStringList links = market().links(kLinks);
    QuietWindow window;
    double cpu = 0;
    for (auto _ : state) {
        ItemTable table;
        HarvestRun run(table, window);
        QEventLoop wait;
        QObject::connect(&run, &HarvestRun::finished, &wait, &QEventLoop::quit);
        const double cpuBefore = processCpuSeconds();
        run.start(DataSource::TaoBao, links);
        wait.exec();
        cpu += processCpuSeconds() - cpuBefore;
        if (table.rowCount() != kLinks + 1)
            state.SkipWithError("rows missing");
    }
    state.counters["floor_ms"] = kLinks * kPauseMs;
    state.counters["process_cpu_ms_per_page"] =
        benchmark::Counter(cpu * 1000.0 / kLinks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HarvestRun200Links)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page's work on the calling thread, without the pause: CPU time is the harvester's own.
void BM_HarvestOnePage(benchmark::State &state)
{
    const QString link = market().links(1).first();
    const taobao::RowInputs in{link, appConfig().Head, appConfig().postageHost,
                               QStringLiteral("水印"), [] { return true; }};
    ItemTable table;
    for (auto _ : state) {
        WebClient client;
        const QString page = client.fetchText(link);
        taobao::fillRow(table, table.appendRow().key, client, page, in);
        table.removeRow(1); // keeps the table from growing by a page per iteration
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HarvestOnePage)->Unit(benchmark::kMicrosecond);

// The floor of one page: the same three fetches with nothing cut out and nothing stored.
void BM_FetchOnePageOnly(benchmark::State &state)
{
    const QString link = market().links(1).first();
    const QString postage =
        taobao::postageAddress(appConfig().Head, appConfig().postageHost, QStringLiteral("0"));
    const QString description = market().server.url(QStringLiteral("/desc/1.js"));
    for (auto _ : state) {
        WebClient client;
        benchmark::DoNotOptimize(client.fetchText(link));
        benchmark::DoNotOptimize(client.fetchText(postage));
        benchmark::DoNotOptimize(client.fetchText(description));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchOnePageOnly)->Unit(benchmark::kMicrosecond);

constexpr int kDistinctProperties = 40000;

// A page's properties, each with a name of its own: every one opens an attribute column.
void BM_AttributeColumnsOfDistinctNames(benchmark::State &state)
{
    QStringList properties;
    for (int i = 0; i < kDistinctProperties; ++i)
        properties.append(QStringLiteral("属性%1:值%1").arg(i));
    for (auto _ : state) {
        ItemTable table;
        writeAttributeColumns(table, table.appendRow().key, properties);
        if (table.colCount() != ItemTable::FixedColumns + kDistinctProperties)
            state.SkipWithError("columns missing");
    }
    state.SetItemsProcessed(state.iterations() * kDistinctProperties);
}
BENCHMARK(BM_AttributeColumnsOfDistinctNames)->Unit(benchmark::kMillisecond);

// The floor: as many keyed writes of the same values into one fixed column, with the same lock
// and change signal per write and no name to look up.
void BM_PlainCellWritesFloor(benchmark::State &state)
{
    QStringList values;
    for (int i = 0; i < kDistinctProperties; ++i)
        values.append(QStringLiteral("值%1").arg(i));
    for (auto _ : state) {
        ItemTable table;
        const quint64 key = table.appendRow().key;
        for (const QString &value : std::as_const(values))
            table.setCellOfKey(key, ItemTable::ColProperties, value);
    }
    state.SetItemsProcessed(state.iterations() * kDistinctProperties);
}
BENCHMARK(BM_PlainCellWritesFloor)->Unit(benchmark::kMillisecond);

} // namespace
