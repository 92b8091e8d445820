// SPDX-License-Identifier: MIT
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool loadQtTranslations(QCoreApplication &app)
{
    // The program speaks Chinese whatever the system's language, and so do Qt's dialogs.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool base = false;
    // Each module gets its own translator. One that fails to load or install is deleted, so the
    // application keeps only those in use.
    for (const char *module : {"qtbase", "qtwebengine"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(chinese, QString::fromLatin1(module), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            // Only qtbase decides the result, so missing web engine translations still return
            // true.
            base = base || QLatin1String(module) == QLatin1String("qtbase");
        } else {
            delete translator;
        }
    }
    return base;
}
