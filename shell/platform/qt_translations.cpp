/*
 * Loads qtbase_zh_CN from the folder where Qt keeps its translations and installs it on the
 * application.
 */
#include "shell/platform/qt_translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtChineseTexts(QCoreApplication& application) {
    // The application owns the translator, so it stays alive while installed; a translator that
    // failed to load is deleted at once.
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning().noquote() << "Qt's Chinese translation qtbase_zh_CN is not in" << folder;
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
