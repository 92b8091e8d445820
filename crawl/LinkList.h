// SPDX-License-Identifier: MIT
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// The work list of a harvest run: item links in the order they were added. An append is refused
// when an entry equal to the text, letter case ignored, is already there. Every operation is
// guarded by one lock, so a crawler's contains-then-append (appendIfNew) is atomic with respect
// to the user's remove and clear.
class LinkList
{
public:
    bool contains(const QString &link) const;
    // Appends unless an equal entry (letter case ignored) is present; true when appended.
    bool appendIfNew(const QString &link);
    int count() const;
    QStringList entries() const;
    void replaceAll(const QStringList &entries);
    void clear();
    // Removes entry i; an index out of range changes nothing.
    void removeAt(int i);

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
};
