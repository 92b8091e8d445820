// SPDX-License-Identifier: MIT
#include "crawl/LinkList.h"

namespace {

bool holds(const QStringList &entries, const QString &link)
{
    return entries.contains(link, Qt::CaseInsensitive);
}

} // namespace

bool LinkList::contains(const QString &link) const
{
    QMutexLocker lock(&m_mutex);
    return holds(m_entries, link);
}

bool LinkList::appendIfNew(const QString &link)
{
    QMutexLocker lock(&m_mutex);
    if (holds(m_entries, link))
        return false;
    m_entries.append(link);
    return true;
}

int LinkList::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

QStringList LinkList::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

void LinkList::replaceAll(const QStringList &entries)
{
    QMutexLocker lock(&m_mutex);
    m_entries = entries;
}

void LinkList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

void LinkList::removeAt(int i)
{
    QMutexLocker lock(&m_mutex);
    if (i >= 0 && i < m_entries.size())
        m_entries.removeAt(i);
}
