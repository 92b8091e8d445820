// SPDX-License-Identifier: MIT
// What the window restores when it is created and saves when it is destroyed, in the working
// directory.
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "harvest/ItemTable.h"
#include "storage/FileIO.h"
#include "storage/ItemTableFile.h"
#include "storage/LinkListFile.h"
#include "storage/PageCache.h"
#include "storage/SettingsFile.h"
#include "util/Platform.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

QString stateFile(const QString &name)
{
    return platform::joinPath(QDir::currentPath(), name);
}

} // namespace

void MainWindow::openPageCache(const QString &cachePath)
{
    // Messages of the store are start-up errors until the window is up, and shown at once
    // afterwards (the clear command).
    m_pageCache = std::make_unique<PageCache>(m_config.cachePassword, [this](const QString &m) {
        if (m_shown)
            m_dialogs->inform(this, m);
        else
            m_startupErrors.append(m);
    });
    const qsizetype told = m_startupErrors.size();
    // A store that cannot be used leaves the program without its cache for this run; the user
    // is told why unless the store has said so itself.
    if (!m_pageCache->open(cachePath) && m_startupErrors.size() == told)
        m_startupErrors.append(
            QStringLiteral("页面缓存无法使用（%1）").arg(m_pageCache->lastError()));
}

void MainWindow::restoreState()
{
    // Choosing the saved data source runs the data source change, which empties the table and
    // the link list: it comes before anything is restored.
    const Settings settings = readSettingsFile(stateFile(kSettingsFileName));
    if (QAbstractButton *source = m_dataSourceButtons->button(int(settings.dataSource)))
        source->setChecked(true);
    m_linkKindBox->setCurrentIndex(int(settings.linkKind));
    m_linkEdit->setPlainText(settings.linkText);
    m_watermarkEdit->setText(settings.watermark);
    m_skipPicturesCheck->setChecked(settings.skipMainPictures);
    m_skipPropertiesCheck->setChecked(settings.skipProperties);
    m_titleWithPriceCheck->setChecked(settings.titleWithPrice);

    m_table->resetTable();
    const QString grid = stateFile(kItemTableFileName);
    if (QFileInfo::exists(grid)) {
        const StateResult restored = loadItemTableFile(*m_table, grid);
        if (!restored.ok())
            keepDamagedStateFile(grid, restored.error);
    }
    const QString links = stateFile(kLinkListFileName);
    if (QFileInfo::exists(links)) {
        const StateResult restored = loadLinkListFile(m_links, links);
        if (!restored.ok())
            keepDamagedStateFile(links, restored.error);
    }
    refreshLinkBox();
}

void MainWindow::keepDamagedStateFile(const QString &path, const QString &reason)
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

QStringList MainWindow::writeStateFiles()
{
    // Each file is written whole or not at all; a failure is reported and the other files are
    // still written, so that one unwritable file does not cost the rest of the work.
    Settings settings;
    settings.dataSource = dataSource();
    settings.linkKind = linkKind();
    settings.linkText = m_linkEdit->toPlainText();
    settings.watermark = m_watermarkEdit->text();
    settings.skipMainPictures = m_skipPicturesCheck->isChecked();
    settings.skipProperties = m_skipPropertiesCheck->isChecked();
    settings.titleWithPrice = m_titleWithPriceCheck->isChecked();
    // Cleared before the writes: a change made while they run (a worker's row) is saved next time.
    m_unsavedWork = false;
    m_autosaveTimer->stop();
    QStringList errors;
    errors << writeSettingsFile(stateFile(kSettingsFileName), settings).error;
    const QString links = stateFile(kLinkListFileName);
    if (!m_unmovableDamagedFiles.contains(links))
        errors << saveLinkListFile(m_links, links).error;
    const QString grid = stateFile(kItemTableFileName);
    if (!m_unmovableDamagedFiles.contains(grid))
        errors << saveItemTableFile(*m_table, grid).error;
    errors.removeAll(QString());
    return errors;
}

void MainWindow::saveState()
{
    for (const QString &error : writeStateFiles())
        m_dialogs->inform(this, error);
}

void MainWindow::setAutosaveInterval(int ms)
{
    m_autosaveTimer->setInterval(ms);
}

void MainWindow::markWorkUnsaved()
{
    m_unsavedWork = true;
    if (!m_autosaveTimer->isActive())
        m_autosaveTimer->start();
}

void MainWindow::saveWork()
{
    if (m_closing || !m_unsavedWork)
        return;
    // Saved again and again while the program runs: a failure is shown once, not at every save,
    // and again only when it changes.
    const QStringList errors = writeStateFiles();
    if (!errors.isEmpty() && errors != m_lastAutosaveErrors)
        for (const QString &error : errors)
            m_dialogs->inform(this, error);
    m_lastAutosaveErrors = errors;
}

void MainWindow::reportStartupErrors()
{
    const QStringList errors = std::exchange(m_startupErrors, {});
    for (const QString &error : errors)
        m_dialogs->inform(this, error);
}

void MainWindow::clearTemporaryFiles()
{
    m_pageCache->clearTemporaryData();
}
