// The texts Qt supplies itself (the history box's context menu, standard buttons) are Russian
// like the rest of the interface, whatever the user's locale. Runs the real start-up
// (RunProgram) in the C locale and reads them while the calendar window is up.
//
// The one check here that may skip: a developer's machine without Qt's translations skips it,
// CI (CI=true) fails instead (skip_or_fail.h). It is an executable of its own, so that CTest's
// report of it as skipped is about that check alone.

#include "frm_about.h"
#include "frm_main.h"
#include "program.h"
#include "skip_or_fail.h"

#include <QAction>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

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

class TestQtTexts : public QObject
{
    Q_OBJECT

private:
    // Observed while the program ran.
    int m_exitCode = -1;
    QStringList m_memoMenu;
    QString m_copyText;

private Q_SLOTS:
    void initTestCase()
    {
        QTimer::singleShot(0, this, [this] {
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
        QCOMPARE(m_exitCode, 0);
    }

    void qtTextsAreRussian()
    {
        const QString catalog = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFileInfo::exists(catalog))
            TIVERON_SKIP_OR_FAIL(catalog, "qt6-translations-l10n");
        QCOMPARE(m_copyText, QStringLiteral("&Копировать"));

        // Undo, Redo, Cut, Copy, Paste, Delete, Select All: every entry, not just the one above.
        QCOMPARE(m_memoMenu.size(), 7);
        for (const QString& text : std::as_const(m_memoMenu))
            QVERIFY2(IsRussian(text), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
        QVERIFY2(m_memoMenu.contains(QStringLiteral("Копировать")), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
        QVERIFY2(m_memoMenu.contains(QStringLiteral("Вставить")), qPrintable(m_memoMenu.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
