// SPDX-License-Identifier: MIT
#include "pictures/PictureFile.h"

#include "pictures/PictureNames.h"
#include "pictures/Watermark.h"
#include "storage/FileIO.h"
#include "util/Platform.h"
#include "web/WebClient.h"

#include <QDir>
#include <QFileInfo>

PictureFileResult writePictureFile(const QString &folder, const QString &fileName,
                                   QByteArrayView bytes, const QString &watermarkText)
{
    const QString path = platform::joinPath(folder, fileName);
    // A plain name of a file directly in the folder: no separator, not "." or "..".
    if (fileName.contains(u'/') || fileName.contains(QDir::separator()) ||
        !picturenames::liesInside(folder, path))
        return {path, QStringLiteral("图片文件名“%1”不在文件夹内").arg(fileName)};

    // Another worker may create the same row folder at the same moment: only a folder that is
    // still missing afterwards is a failure.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        return {path, QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder))};

    if (watermarkText.isEmpty())
        return {path, writeFileAtomically(path, bytes).error};
    const StampedPicture stamped = StampWatermark(watermarkText, bytes);
    if (!stamped.ok())
        return {path, stamped.error};
    return {path, writeFileAtomically(path, stamped.jpeg).error};
}

PictureFileResult savePictureFile(WebClient &client, const QString &folder, const QString &fileName,
                                  const QString &address, const QString &watermarkText)
{
    const std::optional<QByteArray> bytes = client.fetchBytes(address);
    if (!bytes)
        return {platform::joinPath(folder, fileName),
                QStringLiteral("无法下载图片“%1”").arg(address)};
    return writePictureFile(folder, fileName, *bytes, watermarkText);
}
