// SPDX-License-Identifier: MIT
#include "crawl/LinkList.h"

#include <utility>

namespace {

// Folding character by character is what QString::compare does with Qt::CaseInsensitive, so two
// texts have equal keys exactly when they compare equal letter case ignored.
QString keyOf(const QString &link)
{
    return link.toCaseFolded();
}

} // namespace

// Called only from takeAt, with m_mutex already held. It lowers the count of the link's folded key
// and drops the key at zero, so a restored list holding "A" and "a" still reports the other one as
// present after one of them is removed.
void LinkList::forget(const QString &link)
{
    const auto it = m_folded.find(keyOf(link));
    if (it != m_folded.end() && --it.value() == 0)
        m_folded.erase(it);
}

bool LinkList::contains(const QString &link) const
{
    QMutexLocker lock(&m_mutex);
    return m_folded.contains(keyOf(link));
}

bool LinkList::appendIfNew(const QString &link)
{
    QMutexLocker lock(&m_mutex);
    QString key = keyOf(link);
    if (m_folded.contains(key))
        return false;
    m_entries.append(link);
    // The count starts at 1 because appendIfNew never lets a second entry fold to the same key;
    // only replaceAll can raise a count above one.
    m_folded.insert(std::move(key), 1);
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
    m_folded.clear();
    for (const QString &link : entries)
        ++m_folded[keyOf(link)];
}

void LinkList::clear()
{
    takeAll();
}

void LinkList::removeAt(int i)
{
    takeAt(i);
}

std::optional<QString> LinkList::takeAt(int i)
{
    QMutexLocker lock(&m_mutex);
    if (i < 0 || i >= m_entries.size())
        return std::nullopt;
    QString link = m_entries.takeAt(i);
    forget(link);
    return link;
}

QStringList LinkList::takeAll()
{
    QMutexLocker lock(&m_mutex);
    m_folded.clear();
    // Hands back the entries and empties the list in one step under the lock, so no append can
    // slip in between.
    return std::exchange(m_entries, {});
}
