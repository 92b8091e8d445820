// SPDX-License-Identifier: MIT
// The export command: the upload package of the selected rows.
#include "app/MainWindow.h"

#include "app/UserDialogs.h"
#include "export/ExportRun.h"
#include "util/Platform.h"

#include <QDateTime>
#include <QDir>

// Asks for a folder and builds the package's paths from it and the current time. If another
// program holds the file, it asks until the file is free or the user gives up. Then it creates the
// picture folder, shows the run log and starts the export for TaoBao or Alibaba.
void MainWindow::exportPackage()
{
    const QString folder = m_dialogs->chooseFolder(this, QStringLiteral("请选择要保存的文件夹"));
    if (folder.isEmpty())
        return;
    const PackagePaths paths = packagePaths(folder, QDateTime::currentDateTime());
    while (platform::fileLockedByOther(paths.file)) {
        const MessageBox::Answer answer = m_dialogs->showMessage(
            this,
            QStringLiteral("要导出的文件名已经存在，并且正在使用中\n\r请关闭后重试！-_-。sorry！"),
            UserDialogs::kNotice, MessageBox::Style::RetryCancel);
        // Any answer but Retry, Cancel included, drops the export before anything is created.
        if (answer != MessageBox::Answer::Retry)
            return;
    }
    QDir().mkdir(paths.pictureFolder);
    showPage(m_logPage);
    const DataSource source = dataSource();
    if (source == DataSource::TaoBao || source == DataSource::Alibaba)
        m_export->start(source, paths);
}
