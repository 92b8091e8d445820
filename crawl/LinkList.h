// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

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
    // Takes the entries as they are; a restored list may hold entries equal but for case.
    void replaceAll(const QStringList &entries);
    void clear();
    // Removes entry i; an index out of range changes nothing.
    void removeAt(int i);
    // Removes entry i and gives it back; no value for an index out of range.
    std::optional<QString> takeAt(int i);
    // Removes every entry and gives them back in order.
    QStringList takeAll();

private:
    void forget(const QString &link);

    mutable QMutex m_mutex;
    QStringList m_entries;
    // Case-folded entry -> how many entries fold to it. Keeps the duplicate test independent of
    // the list's length: a shop crawl appends thousands of links one by one.
    QHash<QString, int> m_folded;
};
