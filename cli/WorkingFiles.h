// SPDX-License-Identifier: MIT
#pragma once

#include "crawl/LinkList.h"
#include "harvest/ItemTable.h"
#include "storage/SettingsFile.h"
#include "storage/WorkingFolderLock.h"

#include <QString>
#include <QStringList>

// The working directory as the command line uses it: the same settings, item table and link
// list as the window's, held under the working folder's lock while the command runs. A table
// or list that does not load is kept aside, as the window does, and the command goes on with
// an empty one.
class WorkingFiles
{
public:
    explicit WorkingFiles(QString folder);

    // Creates the folder when needed and takes its lock; false with error() set when another
    // process holds it or the folder cannot be made.
    bool open();
    QString error() const { return m_error; }

    // The loads: each adds its messages to notices() (a damaged file kept aside).
    void loadItemTable();
    void loadLinkList();
    const Settings &settings() const { return m_settings; }

    // The saves: the error for the user, empty on success.
    QString saveItemTable();
    // An empty list removes the file and its digest, since an empty list is never written.
    QString saveLinkList();

    QStringList takeNotices();

    ItemTable table;
    LinkList links;

private:
    QString path(const QString &name) const;
    void keepAside(const QString &path, const QString &reason);

    const QString m_folder;
    WorkingFolderLock m_lock;
    Settings m_settings;
    QString m_error;
    QStringList m_notices;
    QStringList m_unmovable;
};
