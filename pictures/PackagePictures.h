// SPDX-License-Identifier: MIT
#pragma once

#include "export/ItemValues.h"

class WebClient;

// The picture files of an upload package: fetches the picture with the row's web client and
// writes it into the package's picture folder under its listed name, stamped when the watermark
// text is not empty. A picture that cannot be fetched or written is left out; its entry in the
// package's picture list stays. Fits PackageExport::SavePicture.
void savePackagePicture(WebClient &client, const QString &folder, const PackagePicture &picture,
                        const QString &watermark);
