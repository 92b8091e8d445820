// SPDX-License-Identifier: MIT
#include "crawl/LinkList.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

QStringList itemLinks(int count)
{
    QStringList links;
    links.reserve(count);
    for (int id = 0; id < count; ++id)
        links.append(QStringLiteral("http://item.taobao.com/item.htm?id=%1").arg(520000000 + id));
    return links;
}

// A shop crawl: every found link is tested against the whole list and appended when new; each
// link is found twice, as on result pages that show a picture and a title link per item.
void BM_LinkListAppendIfNew(benchmark::State &state)
{
    const QStringList links = itemLinks(int(state.range(0)));
    for (auto _ : state) {
        LinkList list;
        for (const QString &link : links) {
            list.appendIfNew(link);
            list.appendIfNew(link);
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// Floor: the same texts appended to a plain list without any test.
void BM_StringListAppendFloor(benchmark::State &state)
{
    const QStringList links = itemLinks(int(state.range(0)));
    for (auto _ : state) {
        QStringList list;
        for (const QString &link : links) {
            list.append(link);
            list.append(link);
        }
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

BENCHMARK(BM_LinkListAppendIfNew)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StringListAppendFloor)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
