// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "util/Config.h"
#include "util/DataSource.h"
#include "util/LinkKind.h"

#include <memory>
#include <optional>

class LinkList;
class QThread;
class WindowGate;
class WindowPort;

// The window's link entry commands: add a typed link (or start the shop crawl it names), the
// sample text of a link type, remove and clear. Lives on the UI thread; the crawls it starts run
// on threads of their own and reach the link list only through the window.
class LinkEntry
{
public:
    // The crawls and the sample texts take their hosts from config.
    LinkEntry(LinkList &links, WindowPort &window, const Config &config = appConfig());
    // Cuts running crawls off from the window without waiting for them (see stopWorkers).
    ~LinkEntry();
    LinkEntry(const LinkEntry &) = delete;
    LinkEntry &operator=(const LinkEntry &) = delete;

    struct AddResult
    {
        // The memo's lines stripped at both ends, blank lines dropped; the window writes it
        // back into the memo.
        QString linkText;
        // Nothing but blanks was typed: nothing is added, the window shows "请输入连接".
        bool empty = false;
        // Item links already in the list: the window shows "这个连接已经添加过了！".
        QStringList alreadyAdded;
        // Item links appended to the list, in order.
        QStringList appended;
        // A shop crawl was started in the background.
        bool crawlStarted = false;
    };

    // addLink: item links, one per line, go into the list; a shop or category link starts the
    // shop crawler of the data source and returns at once ("拍拍" has none).
    AddResult add(const QString &memoText, LinkKind linkKind, DataSource dataSource);

    // showLinkSample: the memo's new text for the link type; empty but for shop links of
    // Taobao and 1688, which get a sample shop address on the configured shop domain.
    static QString sampleText(LinkKind linkKind, DataSource dataSource,
                              const Config &config = appConfig());

    // The memo's text after the user picked another link type: the new sample when the memo
    // is blank or still holds the previous sample, else what the user typed, untouched.
    static QString memoAfterKindChange(const QString &memoText, const QString &previousSample,
                                       const QString &newSample);

    // The running shop crawl, if any, stops after its current page.
    void stopCrawls();
    bool isCrawling() const;

    // removeLink: removes entry i (-1: nothing selected) and gives it back.
    std::optional<QString> remove(int i);
    // clearLinks: removes every entry and gives them back.
    QStringList clear();

    // For shutdown: asks running crawls to stop after their current page and waits for them,
    // handling events, at most timeoutMs. Afterwards no crawl reaches the window any more.
    // True when every crawl has ended.
    bool stopWorkers(int timeoutMs);

private:
    void startCrawl(const QString &linkText, LinkKind linkKind, DataSource dataSource);

    LinkList &m_links;
    const Config m_config;
    std::shared_ptr<WindowGate> m_gate;
    QList<QPointer<QThread>> m_crawls;
};
