// SPDX-License-Identifier: MIT
// The item table view with 5,000 rows of 40 attribute columns: how long the view takes to take
// in a harvest's worth of appended rows, to paint a screen of them and to scroll, each beside
// the same work done by a QTableView over a plain QStandardItemModel holding the same texts.
// Run on the offscreen platform: QT_QPA_PLATFORM=offscreen build/bench/bench_itemtableview
#include "app/ItemTableModel.h"
#include "app/ItemTableView.h"
#include "harvest/ItemTable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;
constexpr int kAttributes = 40;
const QSize kViewSize(1500, 800);

void fillTable(ItemTable &table)
{
    table.resetTable();
    const QString page(150 * 1024, u'x'); // the hidden page text of a real row
    for (int i = 0; i < kRows; ++i) {
        const int row = table.appendRow().row;
        table.setCell(ItemTable::ColTitle, row, QStringLiteral("商品标题 %1 夏季新款").arg(row));
        table.setCell(ItemTable::ColPrice, row, QStringLiteral("128.00"));
        table.setCell(ItemTable::ColHtml, row, page);
        for (int a = 0; a < kAttributes; ++a)
            table.setAttributeCell(row, a, QStringLiteral("属性%1").arg(a),
                                   QStringLiteral("值%1").arg(a));
    }
}

void fillPlainModel(QStandardItemModel &model, const ItemTable &table)
{
    model.setRowCount(table.rowCount());
    model.setColumnCount(table.colCount());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int col = 0; col < table.colCount(); ++col)
            if (col != ItemTable::ColHtml)
                model.setItem(row, col, new QStandardItem(table.cell(col, row)));
}

// The floor's view gets the item table view's row height, column widths and hidden columns, so
// that both paint the same cells.
void shapeLikeItemView(QTableView &view, const ItemTable &table)
{
    ItemTableView reference;
    view.verticalHeader()->setDefaultSectionSize(reference.verticalHeader()->defaultSectionSize());
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    for (int col = 0; col < table.colCount(); ++col) {
        const int width = table.colWidth(col);
        view.setColumnHidden(col, width == ItemTable::kHiddenWidth);
        view.setColumnWidth(col, width > 0 ? width : ItemTable::kAttributeWidth);
    }
}

// Paints the whole viewport into an image, as a screen update would.
void paintViewport(QAbstractItemView &view)
{
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
}

// Scrolls through the table a screen at a time, painting each screen.
void scrollThrough(QAbstractItemView &view, int screens)
{
    QScrollBar *bar = view.verticalScrollBar();
    for (int i = 0; i < screens; ++i) {
        bar->setValue(bar->maximum() * i / screens);
        paintViewport(view);
    }
}

void BM_ViewTakesInHarvest(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ItemTable table;
        table.resetTable();
        ItemTableModel model(table);
        ItemTableView view;
        view.setItemModel(&model);
        view.resize(kViewSize);
        fillTable(table);
        state.ResumeTiming();
        // The queued signals of 5,000 appends and 200,000 cell writes reach the model.
        QCoreApplication::processEvents();
        model.flush();
        paintViewport(view);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ViewTakesInHarvest)->Unit(benchmark::kMillisecond)->Iterations(3);

// A filled table, built before anything that shows it.
struct FilledTable
{
    FilledTable() { fillTable(table); }
    ItemTable table;
};

// The item table view over a filled table, with every queued change taken in.
struct ItemViewOverTable : FilledTable
{
    ItemViewOverTable()
    {
        view.setItemModel(&model);
        view.resize(kViewSize);
        QCoreApplication::processEvents();
        model.flush();
    }
    ItemTableModel model{table};
    ItemTableView view;
};

// The floor: a QTableView over a plain model holding the same texts, shaped like the item view.
struct PlainViewOverTable : FilledTable
{
    PlainViewOverTable()
    {
        fillPlainModel(model, table);
        view.setModel(&model);
        view.resize(kViewSize);
        shapeLikeItemView(view, table);
    }
    QStandardItemModel model;
    QTableView view;
};

void BM_ItemTableView_Paint(benchmark::State &state)
{
    ItemViewOverTable shown;
    for (auto _ : state)
        paintViewport(shown.view);
}
BENCHMARK(BM_ItemTableView_Paint)->Unit(benchmark::kMillisecond);

void BM_Floor_PlainView_Paint(benchmark::State &state)
{
    PlainViewOverTable shown;
    for (auto _ : state)
        paintViewport(shown.view);
}
BENCHMARK(BM_Floor_PlainView_Paint)->Unit(benchmark::kMillisecond);

void BM_ItemTableView_Scroll20Screens(benchmark::State &state)
{
    ItemViewOverTable shown;
    for (auto _ : state)
        scrollThrough(shown.view, 20);
}
BENCHMARK(BM_ItemTableView_Scroll20Screens)->Unit(benchmark::kMillisecond);

void BM_Floor_PlainView_Scroll20Screens(benchmark::State &state)
{
    PlainViewOverTable shown;
    for (auto _ : state)
        scrollThrough(shown.view, 20);
}
BENCHMARK(BM_Floor_PlainView_Scroll20Screens)->Unit(benchmark::kMillisecond);

} // namespace
