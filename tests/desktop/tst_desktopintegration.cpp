// What the program's start-up tells the desktop and the toolkit: the menu entry it belongs to,
// and Russian for the texts Qt supplies itself. Runs the real start-up (RunProgram) and looks
// at the program while its calendar window is up.

#include "desktop_integration.h"
#include "frm_about.h"
#include "frm_main.h"
#include "program.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

bool OnCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// Texts as the user reads them: no accelerator marks, no shortcut column.
QString Shown(const QString& text)
{
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

bool IsRussian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("^[\\x{0400}-\\x{04FF} .,-]+$"));
    return cyrillic.match(text).hasMatch();
}

} // namespace

class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private:
    // Observed while the program ran.
    int m_exitCode = -1;
    QString m_desktopFileName;
    QStringList m_memoMenu;
    QString m_copyText;

private Q_SLOTS:
    void initTestCase()
    {
        QTimer::singleShot(0, this, [this] {
            m_desktopFileName = QGuiApplication::desktopFileName();
            m_copyText = QCoreApplication::translate("QWidgetTextControl", "&Copy");
            // The history box's own right-click menu, built as the box builds it on a click.
            const std::unique_ptr<QMenu> menu(FrmAbout->Memo1->createStandardContextMenu());
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    m_memoMenu.append(Shown(action->text()));
            }
            FrmMain->close();
        });
        m_exitCode = RunProgram();
    }

    void programStartsAndEnds() { QCOMPARE(m_exitCode, 0); }

    void desktopFileNameIsTheInstalledEntry()
    {
        QCOMPARE(m_desktopFileName, QLatin1String(DesktopAppId));
        // Docks match windows to this file, and the file to its icon, by this name.
        QVERIFY2(QFileInfo::exists(QStringLiteral(TIVERON_SHARE_DIR "/linux/%1.desktop").arg(m_desktopFileName)),
                 "no desktop file of that name in share/linux");
        QVERIFY2(QFileInfo::exists(QStringLiteral(TIVERON_SHARE_DIR "/icons/%1.svg").arg(m_desktopFileName)),
                 "no icon of that name in share/icons");
    }

    void qtTextsAreRussian()
    {
        const QString catalog = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFileInfo::exists(catalog)) {
            if (OnCi())
                QFAIL(qPrintable(catalog + QStringLiteral(" is missing: qt6-translations-l10n is not installed")));
            QSKIP(qPrintable(catalog + QStringLiteral(" is missing: install qt6-translations-l10n")));
        }
        QCOMPARE(m_copyText, QStringLiteral("&Копировать"));

        // Undo, Redo, Cut, Copy, Paste, Delete, Select All: every entry, not just the one above.
        QCOMPARE(m_memoMenu.size(), 7);
        for (const QString& text : std::as_const(m_memoMenu))
            QVERIFY2(IsRussian(text), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
        QVERIFY2(m_memoMenu.contains(QStringLiteral("Копировать")), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
        QVERIFY2(m_memoMenu.contains(QStringLiteral("Вставить")), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
