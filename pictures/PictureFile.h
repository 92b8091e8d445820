// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

class WebClient;

struct [[nodiscard]] PictureFileResult
{
    QString path;  // the file written, also on failure the one that was meant
    QString error; // empty when the file was written
    bool ok() const { return error.isEmpty(); }
};

// Writes a fetched picture as the file fileName in folder: the bytes unchanged when the
// watermark text is empty, otherwise stamped (StampWatermark, so a JPEG whatever the name says;
// the stamp needs a QGuiApplication). The folder is created when missing (one level). The file
// is written beside its final name and renamed over it once complete, so a stamp or write that
// fails leaves any earlier file of that name as it was and no partial file; two writers of the
// same name leave one complete picture. A name that would lead outside the folder is refused.
PictureFileResult writePictureFile(const QString &folder, const QString &fileName,
                                   QByteArrayView bytes, const QString &watermarkText);

// Fetches the picture at address with the client (http and https only, the picture body limit,
// an answer whose status is not a success fails) and writes it through writePictureFile. A
// failed fetch leaves the folder and any earlier file of that name as they were.
PictureFileResult savePictureFile(WebClient &client, const QString &folder, const QString &fileName,
                                  const QString &address, const QString &watermarkText);
