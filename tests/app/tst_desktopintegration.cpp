// What the program's start-up tells the desktop: the menu entry its windows belong to. Runs the
// real start-up (RunProgram) and looks at the program while its calendar window is up.

#include "build_info.h"
#include "frm_main.h"
#include "program.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private:
    // Observed while the program ran.
    int m_exitCode = -1;
    QString m_desktopFileName;

private Q_SLOTS:
    void initTestCase()
    {
        QTimer::singleShot(0, this, [this] {
            m_desktopFileName = QGuiApplication::desktopFileName();
            FrmMain->close();
        });
        m_exitCode = RunProgram();
    }

    void programStartsAndEnds() { QCOMPARE(m_exitCode, 0); }

    void desktopFileNameIsTheInstalledEntry()
    {
        QCOMPARE(m_desktopFileName, QLatin1String(BuildInfo::AppId));
        // Docks match windows to this file, and the file to its icon, by this name.
        QVERIFY2(QFileInfo::exists(QStringLiteral(TIVERON_DESKTOP_FILE_DIR "/%1.desktop").arg(m_desktopFileName)),
                 "the build writes no desktop file of that name");
        QVERIFY2(QFileInfo::exists(QStringLiteral(TIVERON_SHARE_DIR "/icons/%1.svg").arg(m_desktopFileName)),
                 "no icon of that name in share/icons");
    }
};

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
