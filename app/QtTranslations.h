// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the file dialogs) in Chinese, as the rest of the
// program: loads Qt's zh_CN translations from where Qt keeps them (on Debian the package
// qt6-translations-l10n). False when they are not installed; Qt's texts then stay English.
bool loadQtTranslations(QCoreApplication &app);
