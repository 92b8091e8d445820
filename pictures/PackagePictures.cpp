// SPDX-License-Identifier: MIT
#include "pictures/PackagePictures.h"

#include "pictures/PictureFile.h"

void savePackagePicture(WebClient &client, const QString &folder, const PackagePicture &picture,
                        const QString &watermark)
{
    const PictureFileResult saved =
        savePictureFile(client, folder, picture.fileName, picture.address, watermark);
    // The reason goes only to qInfo and nothing is returned, so the caller cannot tell a saved
    // picture from a missing one.
    if (!saved.ok())
        qInfo("picture left out of the package: %s", qPrintable(saved.error));
}
