/*
 * Installs Qt's German standard texts into the application from the first of two folders that
 * holds them.
 */
#include "GermanTranslations.h"

#include "Platform.h"
#include "utils.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace {

// The folders a German translation may lie in, the installation's own first.
QStringList TranslationFolders()
{
    return {AppDir() + PathDelim + QStringLiteral("translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

} // namespace

bool InstallGermanTranslations(QCoreApplication& App)
{
    // Parented to App, an installed translator lives as long as the application; when no folder
    // has the file it is deleted at once.
    auto* translator = new QTranslator(&App);
    for (const QString& folder : TranslationFolders()) {
        if (translator->load(QStringLiteral("qtbase_de"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}
