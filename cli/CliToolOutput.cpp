// SPDX-License-Identifier: MIT
// The commands that write the selected rows out of the table: the data package and the pictures.
#include "cli/CliTool.h"

#include "cli/CliWindow.h"
#include "cli/ProgressDisplay.h"
#include "cli/StopSignals.h"
#include "export/ExportRun.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFile.h"
#include "storage/PageCache.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>

int CliTool::exportPackage()
{
    const QString out = m_args.value(QStringLiteral("out"));
    // --out is checked before the working files are opened.
    if (out.isEmpty())
        return usageError(QStringLiteral("缺少 --out 目录"));
    int refused = Done;
    const std::optional<DataSource> source = openWithChosenSource(refused);
    if (!source)
        return refused;
    // Unlike a bad --source, this refusal exits with Failed, not with a usage error.
    if (*source == DataSource::PaiPai) {
        tell(QStringLiteral("拍拍的商品不能导出数据包"));
        return Failed;
    }
    if (!makeOutputFolder(out))
        return Failed;
    m_files.loadItemTable();
    // The package location comes from the absolute --out path and the current time; the result of
    // creating the picture folder is not checked.
    const PackagePaths paths = packagePaths(QDir(out).absolutePath(), QDateTime::currentDateTime());
    QDir().mkdir(paths.pictureFolder);

    // The category property answers come from the window's page cache when it can be used.
    PageCache cache(m_config.cachePassword, [this](const QString &message) { tell(message); });
    // ExportRun gets a null cache when the page cache cannot be opened.
    PageCache *usableCache = cache.open() ? &cache : nullptr;

    CliWindow window(m_files.links, m_files.settings().watermark);
    window.setExportOptions(m_args.has(QStringLiteral("no-pictures")),
                            m_args.has(QStringLiteral("no-properties")));
    ProgressDisplay display(
        ProgressDisplay::styleForStandardError(m_args.has(QStringLiteral("quiet"))),
        QStringLiteral("导出"));
    // The export narrates every step in its run log.
    connect(&window, &CliWindow::runLogLine, this, &CliTool::progress);
    connect(&window, &CliWindow::exportProgress, this,
            [&display](int done, int total) { display.update(done, total); });
    connect(
        &window, &CliWindow::pictureFailed, this,
        [this](const QString &address, const QString &reason) { m_failures.add(address, reason); });
    // A picture that cannot be saved does not stop the export; its address and error are passed to
    // the window.
    const PackageExport::SavePicture savePicture =
        [&window](WebClient &client, const QString &folder, const PackagePicture &picture,
                  const QString &watermark) {
            const PictureFileResult saved =
                savePictureFile(client, folder, picture.fileName, picture.address, watermark);
            if (!saved.ok())
                window.reportPictureFailure(picture.address, saved.error);
        };
    ExportRun run(m_files.table, window, m_config, usableCache, savePicture);
    PackageExport::Result result;
    QEventLoop loop;
    // result keeps what finished delivered; if a stop ends the loop first, it keeps its
    // default-constructed value.
    connect(&run, &ExportRun::finished, &loop, [&](const PackageExport::Result &ended) {
        result = ended;
        loop.quit();
    });
    connect(m_stop, &StopSignals::stopRequested, &loop, [&] {
        run.stop(kStopWaitMs);
        loop.quit();
    });
    run.start(*source, paths);
    // Unlike harvest, the loop is always entered, so only finished or a stop ends it.
    loop.exec();
    display.finish();

    if (result.outcome == PackageExport::Outcome::Written) {
        progress(QStringLiteral("导出了 %1 个商品").arg(result.rows));
        // The package path is the only thing this command writes to standard output, so a script
        // can capture it.
        writeOut(QDir::toNativeSeparators(paths.file).toUtf8() + '\n');
        return finish({});
    }
    // Only a failed outcome adds an error; any other outcome exits according to the failure list
    // and stop signals alone.
    if (result.outcome == PackageExport::Outcome::Failed)
        return finish({result.error});
    return finish({});
}

int CliTool::downloadPictures()
{
    const QString out = m_args.value(QStringLiteral("out"));
    if (out.isEmpty())
        return usageError(QStringLiteral("缺少 --out 目录"));
    int refused = Done;
    const std::optional<DataSource> source = openWithChosenSource(refused);
    if (!source)
        return refused;
    if (!makeOutputFolder(out))
        return Failed;
    m_files.loadItemTable();

    CliWindow window(m_files.links, m_files.settings().watermark);
    window.setTitleWithPrice(m_args.has(QStringLiteral("title-with-price")));
    connect(&window, &CliWindow::runLogLine, this, &CliTool::progress);
    ProgressDisplay display(
        ProgressDisplay::styleForStandardError(m_args.has(QStringLiteral("quiet"))),
        QStringLiteral("图片"));
    PictureDownload download(m_files.table, window, m_config);
    connect(
        &download, &PictureDownload::progress, this,
        [&display](int saved, int failed, int found) { display.update(saved + failed, found); });
    connect(
        &download, &PictureDownload::pictureFailed, this,
        [this](const QString &address, const QString &reason) { m_failures.add(address, reason); });
    PictureDownloadSummary summary;
    QEventLoop loop;
    connect(&download, &PictureDownload::finished, &loop, [&](const PictureDownloadSummary &ended) {
        summary = ended;
        loop.quit();
    });
    connect(m_stop, &StopSignals::stopRequested, &loop, [&] {
        download.stopWorkers(kStopWaitMs);
        loop.quit();
    });
    // The loop is entered only if the download was accepted and is still running; otherwise the
    // summary keeps its default values.
    if (download.start(QDir(out).absolutePath(), *source) && download.isRunning())
        loop.exec();
    display.finish();
    progress(QStringLiteral("保存了 %1 张图片，失败 %2 张").arg(summary.saved).arg(summary.failed));
    // The rows' local details now point at the saved pictures.
    return finish({m_files.saveItemTable()});
}
