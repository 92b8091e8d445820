// SPDX-License-Identifier: MIT
#include "crawl/LinkEntry.h"

#include "crawl/CollectShopLinks.h"
#include "crawl/LinkList.h"
#include "crawl/WindowGate.h"
#include "util/Config.h"
#include "util/Trim.h"
#include "util/WorkerGuard.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

LinkEntry::LinkEntry(LinkList &links, WindowPort &window)
    : m_links(links), m_gate(std::make_shared<WindowGate>(window))
{}

LinkEntry::~LinkEntry()
{
    m_gate->close();
}

LinkEntry::AddResult LinkEntry::add(const QString &memoText, int linkType, int dataSource)
{
    AddResult result;
    result.linkText = trimText(memoText);
    if (linkType == ItemLink) {
        result.appended = m_links.appendIfNew(result.linkText);
        result.alreadyAdded = !result.appended;
    } else if (dataSource == SourceTaoBao || dataSource == Source1688) {
        startCrawl(result.linkText, linkType, dataSource);
        result.crawlStarted = true;
    }
    return result;
}

void LinkEntry::startCrawl(const QString &linkText, int linkType, int dataSource)
{
    m_crawls.removeAll(QPointer<QThread>());
    // The thread holds the gate, not the window: it may outlive the window at shutdown.
    QThread *thread = QThread::create([gate = m_gate, linkText, linkType, dataSource] {
        runGuarded(gate.get(), [&] {
            if (dataSource == SourceTaoBao)
                CollectTaoBaoShopLinks(linkText, linkType, *gate);
            else
                Collect1688ShopLinks(linkText, linkType, *gate);
        });
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_crawls.append(thread);
    thread->start();
}

QString LinkEntry::sampleText(int linkType, int dataSource)
{
    if (linkType != ShopLink)
        return QString();
    if (dataSource == SourceTaoBao)
        return QStringLiteral("http://XXXXXXXX.") + appConfig().taobaoShopDomain;
    if (dataSource == Source1688)
        return QStringLiteral("http://XXXXXXXX.") + appConfig().alibabaShopDomain;
    return QString();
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
    for (QThread *thread : std::as_const(m_crawls))
        thread->requestInterruption();

    // Wait in an event loop rather than in QThread::wait: a crawl may be waiting for the UI
    // thread to carry out one of its window calls.
    QEventLoop loop;
    for (QThread *thread : std::as_const(m_crawls)) {
        QObject::connect(thread, &QThread::finished, &loop, [&] {
            if (allEnded())
                loop.quit();
        });
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!allEnded())
        loop.exec();

    m_gate->close();
    return allEnded();
}
