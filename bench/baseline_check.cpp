// Baseline (b) is only a fair yardstick while it builds what the layouts build. This compares the
// two widget trees property by property, the windows pixel by pixel and the icon folders file by
// file, and lists every difference; bench/run.sh runs it before timing anything.

#include "coded_windows.h"

#include "application.h"
#include "form.h"
#include "frm_about.h"
#include "frm_main.h"
#include "program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QMetaProperty>

#include <cstdio>

namespace {

int g_differences = 0;

void Report(const QString& where, const QString& what)
{
    ++g_differences;
    std::printf("  %s: %s\n", qPrintable(where), qPrintable(what));
}

QString Show(const QVariant& value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// Every stored property of the coded object's class that can be compared at all (icons and
// pixmaps cannot; the pixels say whether they differ), read from both sides. A form's own class adds
// properties of its own, its published components, which a plain widget does not have.
void CompareProperties(const QObject& program, const QObject& coded, const QString& where)
{
    const QMetaObject* meta = coded.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored() || !property.isReadable() || !property.metaType().isEqualityComparable())
            continue;
        const QVariant expected = program.property(property.name());
        const QVariant actual = property.read(&coded);
        if (expected != actual)
            Report(where + QLatin1Char('.') + QLatin1String(property.name()),
                   QStringLiteral("layout %1, code %2").arg(Show(expected), Show(actual)));
    }
}

// The toolkit names the parts it makes itself (a list's viewport, a splitter's handles) qt_...;
// they follow from the widgets compared here.
bool IsOurs(const QWidget& widget)
{
    return !widget.objectName().isEmpty() && !widget.objectName().startsWith(QLatin1String("qt_"));
}

void CompareTrees(const QWidget& program, const QWidget& coded, const QString& where)
{
    if (QLatin1String(program.metaObject()->className()) != QLatin1String(coded.metaObject()->className()) &&
        !(program.isWindow() && coded.metaObject() == &QWidget::staticMetaObject)) {
        Report(
            where,
            QStringLiteral("class %1 in the layout, %2 in code")
                .arg(QLatin1String(program.metaObject()->className()), QLatin1String(coded.metaObject()->className())));
        return;
    }
    CompareProperties(program, coded, where);
    if (program.layout() || coded.layout()) {
        if (!program.layout() || !coded.layout())
            Report(where, QStringLiteral("has a layout on one side only"));
        else
            CompareProperties(*program.layout(), *coded.layout(), where + QStringLiteral(" layout"));
    }

    const QList<QWidget*> programChildren = program.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> codedChildren = coded.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : programChildren) {
        if (!IsOurs(*child))
            continue;
        const QWidget* twin = coded.findChild<QWidget*>(child->objectName(), Qt::FindDirectChildrenOnly);
        if (!twin)
            Report(where + QLatin1Char('/') + child->objectName(), QStringLiteral("missing in code"));
        else
            CompareTrees(*child, *twin, where + QLatin1Char('/') + child->objectName());
    }
    for (const QWidget* child : codedChildren) {
        if (IsOurs(*child) && !program.findChild<QWidget*>(child->objectName(), Qt::FindDirectChildrenOnly))
            Report(where + QLatin1Char('/') + child->objectName(), QStringLiteral("not in the layout"));
    }
}

// The order Tab moves in.
QStringList FocusChain(const QWidget& window)
{
    QStringList names;
    for (const QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (IsOurs(*w) && (w->focusPolicy() & Qt::TabFocus))
            names.append(w->objectName());
    }
    return names;
}

void CompareFocusChains(const QWidget& program, const QWidget& coded, const QString& where)
{
    const QStringList expected = FocusChain(program);
    const QStringList actual = FocusChain(coded);
    if (expected != actual)
        Report(where,
               QStringLiteral("tab order %1 in the layout, %2 in code")
                   .arg(expected.join(QLatin1Char(',')), actual.join(QLatin1Char(','))));
}

// Baseline (b) carries its own copy of the program's icon folder.
void CompareFolders(const QString& program, const QString& coded)
{
    const QDir programFolder(program);
    const QDir codedFolder(coded);
    const QStringList programFiles = programFolder.entryList(QDir::Files);
    const QStringList codedFiles = codedFolder.entryList(QDir::Files);
    if (programFiles != codedFiles) {
        Report(program,
               QStringLiteral("holds %1 in the program, %2 in code")
                   .arg(programFiles.join(QLatin1Char(',')), codedFiles.join(QLatin1Char(','))));
        return;
    }
    for (const QString& name : programFiles) {
        QFile expected(programFolder.filePath(name));
        QFile actual(codedFolder.filePath(name));
        if (!expected.open(QIODevice::ReadOnly) || !actual.open(QIODevice::ReadOnly) ||
            expected.readAll() != actual.readAll())
            Report(programFolder.filePath(name), QStringLiteral("differs from the copy in code"));
    }
}

void ComparePixels(QWidget& program, QWidget& coded, const QString& where)
{
    const QImage expected = program.grab().toImage();
    const QImage actual = coded.grab().toImage();
    if (expected != actual)
        Report(where,
               QStringLiteral("draws different pixels (%1x%2 from the layout, %3x%4 in code)")
                   .arg(expected.width())
                   .arg(expected.height())
                   .arg(actual.width())
                   .arg(actual.height()));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Forms::TApplication program;
    CreateProgramWindows(program);
    TFrmMain* const main = FrmMain;
    TFrmAbout* const about = FrmAbout;
    const Bench::TCodedWindows coded = Bench::BuildCodedWindows();

    std::printf("Baseline (b) against the program:\n");
    CompareTrees(*main, *coded.main, QStringLiteral("TFrmMain"));
    CompareTrees(*about, *coded.about, QStringLiteral("TFrmAbout"));
    CompareFocusChains(*main, *coded.main, QStringLiteral("TFrmMain"));
    CompareFocusChains(*about, *coded.about, QStringLiteral("TFrmAbout"));
    main->show();
    coded.main->show();
    ComparePixels(*main, *coded.main, QStringLiteral("TFrmMain"));
    CompareTrees(*main, *coded.main, QStringLiteral("TFrmMain (shown)"));
    ComparePixels(*about, *coded.about, QStringLiteral("TFrmAbout"));
    // About as it opens, where the program places it.
    about->show();
    coded.about->move(about->pos());
    coded.about->show();
    ComparePixels(*about, *coded.about, QStringLiteral("TFrmAbout (shown)"));
    CompareTrees(*about, *coded.about, QStringLiteral("TFrmAbout (shown)"));
    CompareFolders(QStringLiteral(":/icons/MAINICON"), QStringLiteral(":/baseline/icons/MAINICON"));
    if (g_differences == 0)
        std::printf("  the same widgets, properties and pixels\n");
    return g_differences == 0 ? 0 : 1;
}
