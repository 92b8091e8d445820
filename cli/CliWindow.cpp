// SPDX-License-Identifier: MIT
#include "cli/CliWindow.h"

#include "crawl/LinkList.h"

CliWindow::CliWindow(LinkList &links, QString watermark, QObject *parent)
    : QObject(parent), m_links(links), m_watermark(std::move(watermark))
{}

// Only the change to idle is signalled; crawl's event loop waits for it.
void CliWindow::setButtonsEnabled(bool idle)
{
    if (idle)
        emit becameIdle();
}

bool CliWindow::appendLinkIfNew(const QString &link)
{
    // Counted before the duplicate check, so links the list refuses are still counted.
    ++m_offered;
    return m_links.appendIfNew(link);
}

int CliWindow::linkCount()
{
    return m_links.count();
}
