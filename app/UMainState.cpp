// SPDX-License-Identifier: MIT
// What the window restores when it is created and saves when it is destroyed, in the working
// directory.
#include "app/UMain.h"
#include "app/UserDialogs.h"
#include "harvest/ItemTable.h"
#include "storage/PageCache.h"
#include "storage/StateFiles.h"
#include "util/Config.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString stateFile(const QString &name)
{
    return statefiles::path(QDir::currentPath(), name);
}

} // namespace

void TFrMain::openPageCache(const QString &cachePath)
{
    // Messages of the store are start-up errors until the window is up, and shown at once
    // afterwards (the clear command).
    m_pageCache = std::make_unique<PageCache>(appConfig().cachePassword, [this](const QString &m) {
        if (m_shown)
            m_dialogs->inform(this, m);
        else
            m_startupErrors.append(m);
    });
    const qsizetype told = m_startupErrors.size();
    // A store that cannot be used leaves the program without its cache for this run; the user
    // is told why unless the store has said so itself.
    if (!m_pageCache->initializeDB(cachePath) && m_startupErrors.size() == told)
        m_startupErrors.append(
            QStringLiteral("页面缓存无法使用（%1）").arg(m_pageCache->lastError()));
}

void TFrMain::restoreState()
{
    // Choosing the saved data source runs the data source change, which empties the table and
    // the link list: it comes before anything is restored.
    const Settings settings = ReadSettings(stateFile(statefiles::kSettingsName));
    if (QAbstractButton *source = RadioGroup1Buttons->button(settings.shoptype))
        source->setChecked(true);
    ComboBox1->setCurrentIndex(settings.linktype);
    edit1->setPlainText(settings.linkstr);
    Edit4->setText(settings.picstr);

    m_table->InitItemTable();
    const QString grid = stateFile(statefiles::kItemTableName);
    if (QFileInfo::exists(grid)) {
        const StateResult restored = LoadItemTable(*m_table, grid);
        if (!restored.ok())
            keepDamagedStateFile(grid, restored.error);
    }
    const QString links = stateFile(statefiles::kLinkListName);
    if (QFileInfo::exists(links)) {
        const StateResult restored = LoadLinkList(m_links, links);
        if (!restored.ok())
            keepDamagedStateFile(links, restored.error);
    }
    refreshLinkBox();
}

void TFrMain::keepDamagedStateFile(const QString &path, const QString &reason)
{
    // The shutdown would write this run's (empty) table or list over the file: it goes out of
    // the way first, and the user learns where it is once the window is up.
    const KeptAside kept = keepDamagedFileAside(path, QDateTime::currentDateTime());
    if (kept.error.isEmpty()) {
        m_startupErrors.append(QStringLiteral("%1。\n原文件已改名保留为“%2”。")
                                   .arg(reason, QDir::toNativeSeparators(kept.path)));
    } else {
        m_unmovableDamagedFiles.append(path);
        m_startupErrors.append(
            QStringLiteral("%1。\n%2，本次退出时不会保存它。").arg(reason, kept.error));
    }
}

void TFrMain::saveState()
{
    // Each file is written whole or not at all; a failure is shown and the other files are
    // still written, so that one unwritable file does not cost the rest of the work.
    Settings settings;
    settings.shoptype = dataSource();
    settings.linktype = ComboBox1->currentIndex();
    settings.linkstr = edit1->toPlainText();
    settings.picstr = Edit4->text();
    QStringList errors;
    errors << WriteSettings(stateFile(statefiles::kSettingsName), settings).error;
    const QString links = stateFile(statefiles::kLinkListName);
    if (m_links.count() > 0 && !m_unmovableDamagedFiles.contains(links))
        errors << SaveLinkList(m_links, links).error;
    const QString grid = stateFile(statefiles::kItemTableName);
    if (!m_unmovableDamagedFiles.contains(grid))
        errors << SaveItemTable(*m_table, grid).error;
    for (const QString &error : errors)
        if (!error.isEmpty())
            m_dialogs->inform(this, error);
}

void TFrMain::reportStartupErrors()
{
    const QStringList errors = std::exchange(m_startupErrors, {});
    for (const QString &error : errors)
        m_dialogs->inform(this, error);
}

void TFrMain::Button13Click()
{
    m_pageCache->clearTemporaryData();
}
