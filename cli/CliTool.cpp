// SPDX-License-Identifier: MIT
#include "cli/CliTool.h"

#include "cli/CliWindow.h"
#include "cli/ItemListing.h"
#include "cli/LinkProbe.h"
#include "cli/ProgressDisplay.h"
#include "cli/RowSelection.h"
#include "cli/StopSignals.h"
#include "crawl/LinkEntry.h"
#include "harvest/HarvestRun.h"

#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QSet>

#include <cstdio>

namespace {

// Maps the --kind word to a link kind; any other word gives nullopt, which addLinks reports as a
// usage error.
std::optional<LinkKind> linkKindOfName(const QString &name)
{
    if (name == QLatin1String("item"))
        return LinkKind::Item;
    if (name == QLatin1String("shop"))
        return LinkKind::Shop;
    if (name == QLatin1String("category"))
        return LinkKind::ShopCategory;
    return std::nullopt;
}

} // namespace

// m_files reads --home from m_args, which works because m_args is declared before m_files and so
// is built first. The StopSignals object is a child of this tool and is deleted with it.
CliTool::CliTool(CliArguments arguments, Config config, const QString &home, QObject *parent)
    : QObject(parent), m_args(std::move(arguments)), m_config(std::move(config)),
      m_files(m_args.value(QStringLiteral("home"), home)), m_stop(new StopSignals(this))
{}

CliTool::~CliTool() = default;

void CliTool::writeOut(const QByteArray &bytes)
{
    // Flushed at once, so a script reading the pipe gets each block as soon as it is written, in
    // order with the messages on standard error.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int CliTool::run()
{
    // A parse error outranks --help; --help with a command shows that command's help instead of
    // running it.
    if (!m_args.error.isEmpty())
        return usageError(m_args.error);
    if (m_args.help) {
        writeOut(cliHelp(m_args.command).toUtf8());
        return Done;
    }
    if (m_args.command == QLatin1String("add"))
        return addLinks();
    if (m_args.command == QLatin1String("links"))
        return showLinks();
    if (m_args.command == QLatin1String("harvest"))
        return harvest();
    if (m_args.command == QLatin1String("list"))
        return listItems();
    if (m_args.command == QLatin1String("export"))
        return exportPackage();
    if (m_args.command == QLatin1String("pictures"))
        return downloadPictures();
    // select is the only case left: with no error and no --help, the parser guarantees a known
    // command name, and every other name is handled above.
    return selectRows();
}

int CliTool::usageError(const QString &reason) const
{
    std::fprintf(stderr, "quorvel-cli: %s（用 --help 查看用法）\n", qPrintable(reason));
    return UsageError;
}

void CliTool::tell(const QString &text) const
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

void CliTool::progress(const QString &text) const
{
    // --quiet hides progress lines only; tell() still prints errors and run-log lines.
    if (!m_args.has(QStringLiteral("quiet")))
        tell(text);
}

// The files are opened first because, without --source, the source comes from the saved settings.
// Files that cannot be opened give Failed (1); a bad --source gives UsageError (2).
std::optional<DataSource> CliTool::openWithChosenSource(int &refused)
{
    if (!m_files.open()) {
        tell(m_files.error());
        refused = Failed;
        return std::nullopt;
    }
    QString error;
    const std::optional<DataSource> source = chosenSource(&error);
    if (!source)
        refused = usageError(error);
    return source;
}

bool CliTool::makeOutputFolder(const QString &out)
{
    // mkpath also succeeds when the folder already exists.
    if (QDir().mkpath(out))
        return true;
    tell(QStringLiteral("无法建立目录“%1”").arg(QDir::toNativeSeparators(out)));
    return false;
}

// An empty value, from a missing --source or from "--source=", falls back to the saved setting.
std::optional<DataSource> CliTool::chosenSource(QString *error) const
{
    const QString name = m_args.value(QStringLiteral("source"));
    if (name.isEmpty())
        return m_files.settings().dataSource;
    if (name == QLatin1String("taobao"))
        return DataSource::TaoBao;
    if (name == QLatin1String("1688"))
        return DataSource::Alibaba;
    if (name == QLatin1String("paipai"))
        return DataSource::PaiPai;
    *error = QStringLiteral("未知的数据来源“%1”（taobao、1688 或 paipai）").arg(name);
    return std::nullopt;
}

// Messages go out in a fixed order: notices from the working files, save errors, the failure list,
// then the JSON report. An empty string in saveErrors means that save succeeded. A received stop
// signal decides the exit status even when nothing else failed, for example 130 after Ctrl-C.
int CliTool::finish(const QStringList &saveErrors)
{
    for (const QString &notice : m_files.takeNotices())
        tell(notice);
    bool failed = !m_failures.isEmpty();
    for (const QString &error : saveErrors) {
        if (!error.isEmpty()) {
            tell(error);
            failed = true;
        }
    }
    if (!m_failures.isEmpty())
        std::fputs(qPrintable(m_failures.text()), stderr);
    const QString reportPath = m_args.value(QStringLiteral("report"));
    if (!reportPath.isEmpty()) {
        const QString error = m_failures.writeJson(reportPath);
        if (!error.isEmpty()) {
            tell(error);
            failed = true;
        }
    }
    if (m_stop->received() != 0)
        return StopSignals::exitStatusOf(m_stop->received());
    return failed ? Failed : Done;
}

int CliTool::addLinks()
{
    // Arguments are checked before any working file is opened, so a usage error leaves the
    // directory untouched.
    if (m_args.arguments.isEmpty())
        return usageError(QStringLiteral("缺少要加入的连接"));
    for (const QString &link : m_args.arguments) {
        if (link.trimmed().isEmpty())
            return usageError(QStringLiteral("连接是空的"));
    }
    const std::optional<LinkKind> kind =
        linkKindOfName(m_args.value(QStringLiteral("kind"), QStringLiteral("item")));
    if (!kind)
        return usageError(QStringLiteral("未知的连接类型“%1”（item、shop 或 category）")
                              .arg(m_args.value(QStringLiteral("kind"))));
    int refused = Done;
    const std::optional<DataSource> source = openWithChosenSource(refused);
    if (!source)
        return refused;
    if (*kind != LinkKind::Item && *source == DataSource::PaiPai)
        return usageError(QStringLiteral("拍拍没有店铺采集，只能加入宝贝连接"));

    m_files.loadLinkList();
    CliWindow window(m_files.links, m_files.settings().watermark);
    // Run-log lines are always shown; the count panel goes through progress(), so --quiet hides
    // it.
    connect(&window, &CliWindow::runLogLine, this, &CliTool::tell);
    connect(&window, &CliWindow::countPanel, this, &CliTool::progress);
    LinkEntry entry(m_files.links, window, m_config);
    // Item links are added directly, and links already in the list are only mentioned. Shop and
    // category links are crawled one at a time; after a stop, the remaining links are skipped.
    for (const QString &link : m_args.arguments) {
        if (*kind != LinkKind::Item) {
            if (!crawl(entry, window, link, *kind, *source))
                break;
            continue;
        }
        for (const QString &known : entry.add(link, *kind, *source).alreadyAdded)
            progress(QStringLiteral("这个连接已经添加过了！%1").arg(known));
    }
    // Waits up to kStopWaitMs for the workers so the list is complete before it is saved.
    entry.stopWorkers(kStopWaitMs);
    return finish({m_files.saveLinkList()});
}

bool CliTool::crawl(LinkEntry &entry, CliWindow &window, const QString &link, LinkKind kind,
                    DataSource source)
{
    // offeredLinks counts every link the crawl offered, duplicates included, so a shop whose items
    // are all in the list already still counts as found.
    const int offeredBefore = window.offeredLinks();
    QEventLoop loop;
    // The loop runs until the window reports idle or a stop signal arrives.
    connect(&window, &CliWindow::becameIdle, &loop, &QEventLoop::quit);
    connect(m_stop, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    entry.add(link, kind, source);
    loop.exec();
    // A stopped crawl records no failure; finish() turns the signal into the exit status.
    if (m_stop->received() != 0)
        return false;
    // Items already in the list count as found: only a crawl that found nothing failed.
    if (window.offeredLinks() == offeredBefore) {
        // The crawl reads pages other than the address itself, whose own status says little;
        // only an unreachable host explains an empty shop.
        const QString unreachable = probeLink(link.trimmed(), m_config.timeouts).networkError;
        m_failures.add(link,
                       unreachable.isEmpty() ? QStringLiteral("店铺中没有找到宝贝") : unreachable);
    }
    return true;
}

// With --clear the emptied list is saved and nothing is printed; otherwise each link goes to
// standard output on its own line.
int CliTool::showLinks()
{
    if (!m_files.open()) {
        tell(m_files.error());
        return Failed;
    }
    m_files.loadLinkList();
    if (m_args.has(QStringLiteral("clear"))) {
        m_files.links.clear();
        return finish({m_files.saveLinkList()});
    }
    QByteArray out;
    for (const QString &link : m_files.links.entries())
        out += link.toUtf8() + '\n';
    writeOut(out);
    return finish({});
}

int CliTool::harvest()
{
    int refused = Done;
    const std::optional<DataSource> source = openWithChosenSource(refused);
    if (!source)
        return refused;
    m_files.loadItemTable();
    m_files.loadLinkList();
    const QStringList links = m_files.links.entries();
    if (links.isEmpty()) {
        tell(QStringLiteral("连接列表是空的，没有要采集的宝贝"));
        return finish({});
    }

    // Row 0 is the header, so the next appended row has index rowCount; for example, a header plus
    // 5 items gives 6, and rows from 6 on come from this run.
    const int firstNewRow = m_files.table.rowCount();
    ProgressDisplay display(
        ProgressDisplay::styleForStandardError(m_args.has(QStringLiteral("quiet"))),
        QStringLiteral("采集"));
    display.update(0, int(links.size()));
    CliWindow window(m_files.links, m_files.settings().watermark);
    connect(&window, &CliWindow::runLogLine, this, &CliTool::tell);
    // Appended rows are counted against the number of links; 3 new rows out of 10 links show 3/10.
    connect(&m_files.table, &ItemTable::rowsAppended, this,
            [&] { display.update(m_files.table.rowCount() - firstNewRow, int(links.size())); });
    HarvestRun run(m_files.table, window, m_config);
    QEventLoop loop;
    connect(&run, &HarvestRun::finished, &loop, &QEventLoop::quit);
    // On a stop, the workers get up to kStopWaitMs to finish before the loop ends, so what was
    // harvested is still reported and saved.
    connect(m_stop, &StopSignals::stopRequested, &loop, [&] {
        run.stopWorkers(kStopWaitMs);
        loop.quit();
    });
    run.start(*source, links);
    // If the run is no longer running right after start, its finished signal cannot end a loop, so
    // the loop is skipped.
    if (run.isRunning())
        loop.exec();
    display.finish();

    reportHarvestFailures(links, firstNewRow);
    const int harvested = m_files.table.rowCount() - firstNewRow;
    progress(QStringLiteral("采集了 %1 个宝贝").arg(harvested));
    return finish({m_files.saveItemTable()});
}

void CliTool::reportHarvestFailures(const QStringList &links, int firstNewRow)
{
    // Only rows added by this run count; if the same link appears in more than one row, the last
    // row's title wins.
    QHash<QString, QString> titleOfLink;
    for (int row = firstNewRow; row < m_files.table.rowCount(); ++row)
        titleOfLink.insert(m_files.table.cell(ItemTable::ColLink, row),
                           m_files.table.cell(ItemTable::ColTitle, row));
    // A link with a titled row is a success. After a stop, a link with no row is marked as
    // aborted. Otherwise the link is probed, one network request per failed link, and the probe's
    // reason is used when it has one.
    for (const QString &link : links) {
        const auto harvested = titleOfLink.constFind(link);
        if (harvested != titleOfLink.cend() && !harvested->isEmpty())
            continue;
        if (m_stop->received() != 0 && harvested == titleOfLink.cend()) {
            m_failures.add(link, QStringLiteral("已中止，未采集"));
        } else {
            // A page that came back without a title is often an error page; the status says so.
            const QString reason = probeLink(link, m_config.timeouts).reason();
            if (harvested != titleOfLink.cend())
                m_failures.add(link, reason.isEmpty() ? QStringLiteral("没有找到标题") : reason);
            else
                m_failures.add(link, reason.isEmpty() ? QStringLiteral("页面无法获取") : reason);
        }
    }
}

int CliTool::listItems()
{
    // The format is checked before the working files are opened.
    const QString format = m_args.value(QStringLiteral("format"), QStringLiteral("tsv"));
    if (format != QLatin1String("tsv") && format != QLatin1String("json"))
        return usageError(QStringLiteral("未知的格式“%1”（tsv 或 json）").arg(format));
    if (!m_files.open()) {
        tell(m_files.error());
        return Failed;
    }
    m_files.loadItemTable();
    writeOut(format == QLatin1String("json") ? itemTableJson(m_files.table)
                                             : itemTableTsv(m_files.table));
    return finish({});
}

int CliTool::selectRows()
{
    if (m_args.arguments.size() != 1)
        return usageError(QStringLiteral("select 需要一个参数：all、none 或行号"));
    if (!m_files.open()) {
        tell(m_files.error());
        return Failed;
    }
    m_files.loadItemTable();
    // Row 0 is the header, so rows 1 to rowCount-1 are items; for example, rowCount 8 gives 7
    // selectable rows.
    const int dataRows = m_files.table.rowCount() - 1;
    const RowSelection selection = parseRowSelection(m_args.arguments.first(), dataRows);
    if (!selection.error.isEmpty())
        return usageError(selection.error);
    // The set removes repeats, so "1,1-3" selects and counts 3 rows. Every item row is then set,
    // and rows not chosen are cleared.
    const QSet<int> chosen(selection.rows.cbegin(), selection.rows.cend());
    for (int row = 1; row <= dataRows; ++row)
        m_files.table.setRowSelected(row, chosen.contains(row));
    progress(QStringLiteral("选中了 %1 行").arg(chosen.size()));
    return finish({m_files.saveItemTable()});
}
