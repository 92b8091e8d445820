// SPDX-License-Identifier: MIT
#include "crawl/LinkEntry.h"

#include "crawl/CollectShopLinks.h"
#include "crawl/LinkList.h"
#include "crawl/WindowGate.h"
#include "util/Trim.h"
#include "util/WorkerGuard.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

LinkEntry::LinkEntry(LinkList &links, WindowPort &window, const Config &config)
    : m_links(links), m_config(config), m_gate(std::make_shared<WindowGate>(window))
{}

LinkEntry::~LinkEntry()
{
    // The gate is shared with crawl threads that may still be running, and it is closed here, as
    // at the end of stopWorkers.
    m_gate->close();
}

LinkEntry::AddResult LinkEntry::add(const QString &memoText, LinkKind linkKind,
                                    DataSource dataSource)
{
    AddResult result;
    QStringList lines;
    // Lines are trimmed and blank ones dropped; for example, "  a\n\n b " gives linkText "a\nb".
    for (const QString &line : memoText.split(u'\n')) {
        const QString link = trimText(line);
        if (!link.isEmpty())
            lines.append(link);
    }
    result.linkText = lines.join(u'\n');
    result.empty = lines.isEmpty();
    if (result.empty)
        return result;
    if (linkKind == LinkKind::Item) {
        for (const QString &link : std::as_const(lines))
            (m_links.appendIfNew(link) ? result.appended : result.alreadyAdded).append(link);
    } else if (dataSource == DataSource::TaoBao || dataSource == DataSource::Alibaba) {
        startCrawl(result.linkText, linkKind, dataSource);
        result.crawlStarted = true;
    }
    return result;
}

void LinkEntry::startCrawl(const QString &linkText, LinkKind linkKind, DataSource dataSource)
{
    // Threads that have finished and deleted themselves leave null QPointers, and these are
    // dropped first.
    m_crawls.removeAll(QPointer<QThread>());
    // The thread holds the gate, not the window: it may outlive the window at shutdown.
    QThread *thread =
        QThread::create([gate = m_gate, config = m_config, linkText, linkKind, dataSource] {
            runGuarded(gate.get(), WorkerTask::Harvest, [&] {
                if (dataSource == DataSource::TaoBao)
                    collectTaoBaoShopLinks(linkText, linkKind, *gate, config);
                else
                    collect1688ShopLinks(linkText, linkKind, *gate, config);
            });
        });
    // The thread deletes itself once finished, which is what nulls its QPointer in m_crawls.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_crawls.append(thread);
    thread->start();
}

QString LinkEntry::sampleText(LinkKind linkKind, DataSource dataSource, const Config &config)
{
    if (linkKind != LinkKind::Shop)
        return QString();
    if (dataSource == DataSource::TaoBao)
        return QStringLiteral("http://XXXXXXXX.") + config.taobaoShopDomain;
    if (dataSource == DataSource::Alibaba)
        return QStringLiteral("http://XXXXXXXX.") + config.alibabaShopDomain;
    return QString();
}

QString LinkEntry::memoAfterKindChange(const QString &memoText, const QString &previousSample,
                                       const QString &newSample)
{
    const QString typed = trimText(memoText);
    // The memo is replaced only when it is blank or still holds the previous sample, so links the
    // user typed are kept.
    return typed.isEmpty() || typed == trimText(previousSample) ? newSample : memoText;
}

void LinkEntry::stopCrawls()
{
    // requestInterruption only sets a flag, and each crawl stops when it next checks it.
    for (QThread *thread : std::as_const(m_crawls)) {
        if (thread)
            thread->requestInterruption();
    }
}

bool LinkEntry::isCrawling() const
{
    return std::any_of(m_crawls.cbegin(), m_crawls.cend(),
                       [](const QPointer<QThread> &t) { return t && t->isRunning(); });
}

std::optional<QString> LinkEntry::remove(int i)
{
    return m_links.takeAt(i);
}

QStringList LinkEntry::clear()
{
    return m_links.takeAll();
}

bool LinkEntry::stopWorkers(int timeoutMs)
{
    m_crawls.removeAll(QPointer<QThread>());
    const auto allEnded = [this] {
        return std::none_of(m_crawls.cbegin(), m_crawls.cend(),
                            [](const QPointer<QThread> &t) { return t && t->isRunning(); });
    };
    // After the null entries are removed, every pointer here refers to a live thread.
    for (QThread *thread : std::as_const(m_crawls))
        thread->requestInterruption();

    // Wait in an event loop rather than in QThread::wait: a crawl may be waiting for the UI
    // thread to carry out one of its window calls.
    QEventLoop loop;
    for (QThread *thread : std::as_const(m_crawls)) {
        // Each finish re-checks all the threads, so the loop quits only when the last one has
        // ended.
        QObject::connect(thread, &QThread::finished, &loop, [&] {
            if (allEnded())
                loop.quit();
        });
    }
    // The timer bounds the wait; with 3000 ms, for example, a crawl still running at that point
    // makes the call return false.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // If every crawl has already ended, exec is skipped, since no finished signal would come to
    // quit the loop.
    if (!allEnded())
        loop.exec();

    // The gate is closed whether or not every crawl has ended.
    m_gate->close();
    return allEnded();
}
