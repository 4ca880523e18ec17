/*
 * Names the desktop entry after the build's AppId, then loads Qt's Russian catalogue into a
 * translator that the application object owns.
 */
#include "desktop_integration.h"

#include "build_info.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

void LoadQtRussianTexts()
{
    // One translator for the application object's whole life, however often start-up runs.
    static QPointer<QTranslator> installed;
    // The pointer turns null when the application object deletes its translator, so a later
    // application object gets a new one.
    if (installed)
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

} // namespace

void IntegrateWithDesktop()
{
    QGuiApplication::setDesktopFileName(QLatin1String(BuildInfo::AppId));
    LoadQtRussianTexts();
}
