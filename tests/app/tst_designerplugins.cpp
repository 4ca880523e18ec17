#include "application.h"
#include "program.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTest>

// Reading the layouts must not drag Designer's widget plugins (and QtQuick behind them) into
// the process: they cost start-up time and memory and the layouts use plain widgets only.
class TestDesignerPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldCreateTheWindowsWithoutDesignerPlugins()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("needs /proc/self/maps to see which libraries are loaded");

        Forms::TApplication application;
        CreateProgramWindows(application);

        const QString loaded = QString::fromUtf8(maps.readAll());
        const QString designerPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/designer/");
        QVERIFY2(!loaded.contains(designerPlugins), "a Designer plugin was loaded");
        QVERIFY2(!loaded.contains(QStringLiteral("libQt6Quick")), "QtQuick was loaded");
        // The application's own plugin search still works afterwards.
        QVERIFY(!QCoreApplication::libraryPaths().isEmpty());
    }
};

QTEST_MAIN(TestDesignerPlugins)
#include "tst_designerplugins.moc"
