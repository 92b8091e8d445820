// SPDX-License-Identifier: MIT
#pragma once

#include "export/DataPackage.h"
#include "export/ItemValues.h"
#include "util/Config.h"
#include "util/DataSource.h"

#include <functional>

class ItemTable;
class PageCache;
class WebClient;
class WindowPort;

// One export of the selected rows as an upload package, run whole on the calling thread (a
// thread of the window's, or the command line's own). The selected rows are taken by row key
// when the run starts, so rows deleted, edited or added meanwhile neither shift nor repeat lines;
// a row deleted before it is reached is left out. Progress goes to the run log, the count panel,
// the export button's caption, the busy state and the export progress of the window interface.
class PackageExport
{
public:
    // Fetches one picture with the row's web client and writes it into the folder, stamped with
    // the watermark text when that is not empty. A picture that cannot be saved is skipped.
    using SavePicture =
        std::function<void(WebClient &client, const QString &folder, const PackagePicture &picture,
                           const QString &watermark)>;

    // cache: the page cache for the category property answers; none means every lookup is
    // fetched. savePicture: none means the pictures are listed but never fetched.
    PackageExport(ItemTable &table, WindowPort &window, DataSource source, PackagePaths paths,
                  const Config &config, PageCache *cache = nullptr, SavePicture savePicture = {});

    static inline const QString kIdleCaption = QStringLiteral("导出CSV");
    static inline const QString kBusyCaption = QStringLiteral("导出中..");

    enum class Outcome
    {
        Written,
        Failed,  // the package could not be written; error says why
        Stopped, // asked to stop before the end; no package was written
    };
    struct Result
    {
        Outcome outcome = Outcome::Stopped;
        int rows = 0;
        QString error;
    };
    // stopRequested is asked between rows and pictures; by default the calling thread's
    // interruption request.
    Result run(const std::function<bool()> &stopRequested = {});

private:
    // The row's cells, or no value when the row is gone.
    std::optional<ExportSource> readRow(quint64 key) const;
    PackageRow assembleRow(const ExportSource &row, const std::function<bool()> &stop);
    void log(const QString &line);

    ItemTable &m_table;
    WindowPort &m_window;
    const DataSource m_source;
    const PackagePaths m_paths;
    const Config m_config;
    PageCache *m_cache;
    SavePicture m_savePicture;
};
