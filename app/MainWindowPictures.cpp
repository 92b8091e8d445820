// SPDX-License-Identifier: MIT
// The picture download command "下载图片" and its progress in the status bar.
#include "app/MainWindow.h"

#include "app/UserDialogs.h"
#include "pictures/PictureDownload.h"

#include <QProgressBar>

#include <algorithm>

void MainWindow::downloadPictures()
{
    const QString folder = m_dialogs->chooseFolder(this, QStringLiteral("请选择要保存的文件夹"));
    if (folder.isEmpty())
        return;
    m_pictures->start(folder, dataSource());
}

void MainWindow::showPictureProgress(int saved, int failed, int found)
{
    // Pictures saved of pictures found; the bar fills as pictures are handled, failed ones too.
    m_statusProgress->setMaximum(std::max(found, 1));
    m_statusProgress->setValue(std::min(saved + failed, std::max(found, 1)));
    m_statusProgress->setFormat(QStringLiteral("%1/%2").arg(saved).arg(found));
    m_statusProgress->show();
}
