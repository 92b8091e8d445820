// SPDX-License-Identifier: MIT
#include "export/PackageExport.h"

#include "harvest/ItemTable.h"
#include "util/WindowPort.h"
#include "web/WebClient.h"

#include <QThread>

namespace {

// Builds the per-item run log line: the row's title between quotes after a fixed prefix, then the
// step text.
QString itemLine(const QString &title, const QString &what)
{
    return QStringLiteral("宝贝 “") + title + QStringLiteral("” ") + what;
}

} // namespace

PackageExport::PackageExport(ItemTable &table, WindowPort &window, DataSource source,
                             PackagePaths paths, const Config &config, PageCache *cache,
                             SavePicture savePicture)
    : m_table(table), m_window(window), m_source(source), m_paths(std::move(paths)),
      m_config(config), m_cache(cache), m_savePicture(std::move(savePicture))
{}

void PackageExport::log(const QString &line)
{
    m_window.addRunLogLine(line);
}

PackageExport::Result PackageExport::run(const std::function<bool()> &stopRequested)
{
    // With no stop function given, the run stops when the calling thread's interruption is
    // requested. The same function is asked before each row and, inside assembleRow, before each
    // picture.
    const std::function<bool()> stop = stopRequested ? stopRequested : [] {
        return QThread::currentThread()->isInterruptionRequested();
    };
    m_window.clearRunLog();
    log(QStringLiteral("开始下载..."));
    // The patience note goes by the whole table's row count less one, not by the selection. For
    // example, 12 table rows give 11, so the note is shown.
    if (m_table.rowCount() - 1 > 10)
        log(QStringLiteral("下载的数据大于10条,请耐心等待^_^!~ 或者先去做点别的吧"));
    m_window.setButtonsEnabled(false);
    m_window.setButtonCaption(CommandButton::Export, kBusyCaption);

    // Keys are taken once, so rows edited, added or deleted during the run never shift the ones
    // still to come.
    const QList<quint64> keys = m_table.selectedRowKeys();
    const int total = int(keys.size());
    m_window.setExportProgress(0, total);
    DataPackageWriter writer(m_config.rowTemplate);
    Result result;
    bool stopped = false;
    for (int i = 0; i < total && !stopped; ++i) {
        if (stop()) {
            stopped = true;
            break;
        }
        // A row gone by the time it is reached gives no value and adds no line, but progress still
        // advances past it.
        if (const std::optional<ExportSource> row = readRow(keys[i]))
            writer.appendRow(assembleRow(*row, stop));
        m_window.setExportProgress(i + 1, total);
    }

    // The count is the lines actually appended, so skipped rows are not counted. It is reported
    // even when the run stops.
    result.rows = writer.rowCount();
    // A stop wins over everything else: no package is written, even though rows were already
    // assembled.
    if (stopped) {
        result.outcome = Outcome::Stopped;
    } else if (const StateResult written = writer.write(m_paths.file); written.ok()) {
        result.outcome = Outcome::Written;
        log(QStringLiteral("★★★已经全部下载完毕★★★"));
        m_window.setCountPanel(QStringLiteral("导出记录[%1]条").arg(result.rows));
    } else {
        result.outcome = Outcome::Failed;
        result.error = written.error;
        log(QStringLiteral("★★★导出失败★★★ %1").arg(written.error));
        m_window.setCountPanel(QStringLiteral("导出失败"));
    }
    // Progress, caption and buttons are restored on every outcome, so the window is never left
    // busy.
    m_window.setExportProgress(0, 0);
    m_window.setButtonCaption(CommandButton::Export, kIdleCaption);
    m_window.setButtonsEnabled(true);
    return result;
}

std::optional<ExportSource> PackageExport::readRow(quint64 key) const
{
    ExportSource row;
    row.title = m_table.cellOfKey(key, ItemTable::ColTitle);
    row.price = m_table.cellOfKey(key, ItemTable::ColPrice);
    row.delivery = m_table.cellOfKey(key, ItemTable::ColDelivery);
    row.description = m_table.cellOfKey(key, ItemTable::ColEditedDescription);
    if (row.description.isEmpty())
        row.description = m_table.cellOfKey(key, ItemTable::ColDescription);
    row.pageText = m_table.cellOfKey(key, ItemTable::ColHtml);
    row.properties = m_table.cellOfKey(key, ItemTable::ColProperties);
    row.watermark = m_table.cellOfKey(key, ItemTable::ColWatermark);
    // Deleted while its cells were read: left out, like a row deleted before.
    if (m_table.rowOfKey(key) < 0)
        return std::nullopt;
    return row;
}

PackageRow PackageExport::assembleRow(const ExportSource &row, const std::function<bool()> &stop)
{
    // One web client per row, serving that row's requests only.
    WebClient client(m_config);
    const QString page = preparePageText(row.pageText, m_config);
    // Alibaba rows fetch no detail data. basicValues and saleValues then work from the empty text.
    const QString stockUnitData =
        m_source == DataSource::Alibaba ? QString() : fetchStockUnitData(client, page, m_config);
    PackageRow values = basicValues(m_source, row, page, stockUnitData);
    log(itemLine(values.title, QStringLiteral("开始下载...")));

    // When properties are skipped, propertyPairs keeps its empty initialiser.
    if (!m_window.skipProperties())
        values.propertyPairs =
            lookupPropertyPairs(client, m_cache, m_config, values.categoryId, row.properties);

    const bool skipPictures = m_window.skipMainPictures();
    if (!skipPictures)
        log(itemLine(values.title, QStringLiteral("正在下载商品主图......")));
    // Sale values are computed even when pictures are skipped, so the k_pic list is still filled
    // and only the fetching is skipped.
    const SaleValues sale = saleValues(m_source, page, stockUnitData, values.price, m_config.Head);
    if (!skipPictures && m_savePicture) {
        for (const PackagePicture &picture : sale.pictures) {
            // A stop here ends the picture fetching, but the row is still returned and appended.
            // The next check in run then ends the export unwritten.
            if (stop())
                break;
            m_savePicture(client, m_paths.pictureFolder, picture, row.watermark);
        }
    }
    values.pictures = sale.pictureList;
    values.quantity = sale.quantity;
    values.stockUnits = sale.stockUnits;
    values.salePropertyValues = sale.salePropertyValues;
    log(itemLine(values.title, QStringLiteral("下载完毕.")));
    return values;
}
