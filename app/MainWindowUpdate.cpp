// SPDX-License-Identifier: MIT
// The self-update as the window shows it: the check's messages, the progress panel on the
// settings page, the question once the verified file is saved, and the replacement.
#include "app/MainWindow.h"
#include "app/UserDialogs.h"
#include "update/SelfUpdate.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QProgressBar>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

void MainWindow::connectUpdate()
{
    connect(m_updateButton, &QPushButton::clicked, this, [this] { checkForUpdate(true); });
    connect(m_update.get(), &SelfUpdate::downloadFailed, this, &MainWindow::updateDownloadFailed);
    connect(m_update.get(), &SelfUpdate::downloadReady, this, &MainWindow::updateDownloadReady);
    connect(m_update.get(), &SelfUpdate::saveFailed, this, &MainWindow::updateCannotBeInstalled);
}

void MainWindow::setUpdateTarget(RunningProgram program)
{
    m_update->setProgram(std::move(program));
}

void MainWindow::checkForUpdate(bool reportUpToDate)
{
    // The manifest is fetched off the UI thread, so that a slow vendor site never freezes the
    // window; the answer is weighed when it comes, against the download's stage at that moment.
    using Manifest = std::optional<UpdateManifest>;
    auto *watcher = new QFutureWatcher<Manifest>(this);
    connect(watcher, &QFutureWatcher<Manifest>::finished, this, [this, watcher, reportUpToDate] {
        watcher->deleteLater();
        const Manifest manifest = watcher->result();
        const UpdatePrompt prompt = m_update->prompt(manifest, reportUpToDate);
        switch (prompt.kind) {
        case UpdatePrompt::Kind::Nothing:
            break;
        case UpdatePrompt::Kind::UpToDate:
            m_dialogs->inform(this, prompt.text, prompt.caption);
            break;
        case UpdatePrompt::Kind::NewVersion:
            if (m_dialogs->ask(this, prompt.text, prompt.caption))
                startUpdateDownload(*manifest);
            break;
        }
    });
    watcher->setFuture(
        QtConcurrent::run([config = m_config] { return SelfUpdate::fetchManifest(config); }));
}

void MainWindow::startUpdateDownload(const UpdateManifest &manifest)
{
    // Another check's question may have been answered first: one download per run.
    if (!m_update->startDownload(manifest))
        return;
    m_updateButton->setEnabled(false);
    m_updateProgress->setValue(0);
    m_updatePanel->show();
}

void MainWindow::updateDownloadFailed()
{
    m_dialogs->inform(this, QStringLiteral("更新失败,请检查网络后重新更新！"));
    m_updatePanel->hide();
    m_updateButton->setEnabled(true);
    showPage(m_settingsPage);
    m_updateButton->setFocus();
}

void MainWindow::updateCannotBeInstalled(const QString &message)
{
    m_dialogs->inform(this, message);
    m_updatePanel->hide();
    m_updateButton->setEnabled(true);
}

void MainWindow::updateDownloadReady()
{
    // The panel stays up and the button disabled: this run's update is done.
    const bool now = m_dialogs->ask(
        this, QStringLiteral("更新文件已准备就绪\n\r\"是\" 现在重启并更新\n\r\"否\" 下次启动更新"),
        QStringLiteral("更新提示"), MessageBox::Style::YesNoInformation);
    if (!now) {
        m_installUpdateOnClose = true;
        return;
    }
    const QString error = m_update->install(true);
    if (!error.isEmpty()) {
        updateCannotBeInstalled(error);
        return;
    }
    // The replacement waits for this process to end, then starts the new program.
    m_update->program().end();
}
