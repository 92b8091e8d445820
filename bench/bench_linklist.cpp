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

// Appends every link twice to a fresh List per iteration, as on result pages that show a
// picture and a title link per item.
template <typename List, typename Append>
void appendEachTwice(benchmark::State &state, Append append)
{
    const QStringList links = itemLinks(int(state.range(0)));
    for (auto _ : state) {
        List list;
        for (const QString &link : links) {
            append(list, link);
            append(list, link);
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// A shop crawl: every found link is tested against the whole list and appended when new.
void BM_LinkListAppendIfNew(benchmark::State &state)
{
    appendEachTwice<LinkList>(state,
                              [](LinkList &list, const QString &link) { list.appendIfNew(link); });
}

// Floor: the same texts appended to a plain list without any test.
void BM_StringListAppendFloor(benchmark::State &state)
{
    appendEachTwice<QStringList>(state,
                                 [](QStringList &list, const QString &link) { list.append(link); });
}

} // namespace

BENCHMARK(BM_LinkListAppendIfNew)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StringListAppendFloor)->Arg(1000)->Arg(10000);
