#include "layout_reader.h"

#include "form_exceptions.h"
#include "form_name.h"
#include "form_tree.h"
#include "layout_properties.h"
#include "scoped_message_handler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QUiLoader>
#include <QWidget>

namespace Forms {

namespace {

// QUiLoader only prints warnings for unknown classes, properties or connections and still
// returns a widget; collecting them lets a broken layout fail the form's creation instead.
class WarningCollector
{
public:
    WarningCollector()
        : m_handler([this](QtMsgType type, const QMessageLogContext& context, const QString& message) {
              if (type == QtDebugMsg || type == QtInfoMsg)
                  m_handler.PassOn(type, context, message);
              else if (type != QtFatalMsg)
                  m_warnings.append(message);
          })
    {}

    const QStringList& Warnings() const { return m_warnings; }

private:
    QStringList m_warnings;
    ScopedMessageHandler m_handler;
};

// Qt reads the machine's fonts at their first use, which is usually while the first layout is
// read. What it says then is about the machine, not the layout (the offscreen platform on Windows,
// for one, warns that it has no font folder unless QT_QPA_FONTDIR names one), so the fonts are
// read before the layout's warnings are collected, and such a warning is printed as any other.
// (Once per application object: a new one reads them anew.)
void ReadFonts()
{
    static QPointer<QCoreApplication> readFor;
    if (readFor && readFor == QCoreApplication::instance())
        return;
    QFontDatabase::families();
    readFor = QCoreApplication::instance();
}

// Builds into the existing form object instead of creating a new top-level widget. The loader
// returns what this gives for the top-level element: the form itself, or nothing.
class IntoFormLoader final : public QUiLoader
{
public:
    explicit IntoFormLoader(QWidget& form) : m_form(form) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        if (m_formBuilt)
            return QUiLoader::createWidget(className, parent, name);
        m_formBuilt = true;
        if (className != QLatin1String("QWidget")) {
            qWarning("the top-level element must be a QWidget, not %s", qPrintable(className));
            return nullptr;
        }
        m_form.setObjectName(name);
        return &m_form;
    }

private:
    QWidget& m_form;
    bool m_formBuilt = false;
};

// QUiLoader's constructor loads every Designer plugin it finds (QtQuick among them); our layouts
// use plain widgets only, so the plugin folders are hidden from it while it is made.
std::unique_ptr<IntoFormLoader> MakeLoader(QWidget& form)
{
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    auto loader = std::make_unique<IntoFormLoader>(form);
    QCoreApplication::setLibraryPaths(libraryPaths);
    return loader;
}

// QUiLoader keeps a property that its widget does not have as a dynamic one, silently, so a
// misspelt property would simply do nothing. Only the form layer's own settings may be dynamic.
// (Layouts are left out: the loader keeps their margins as dynamic properties too.)
QStringList UnknownProperties(QWidget& form)
{
    QStringList unknown;
    const QList<QWidget*> objects = FormAndComponents(form);
    for (const QWidget* object : objects) {
        const QList<QByteArray> names = object->dynamicPropertyNames();
        for (const QByteArray& name : names) {
            if (!LayoutProperty::IsKnown(name) && name != FormNameProperty && !name.startsWith("_q_"))
                unknown.append(
                    QStringLiteral("%1 has no property %2").arg(object->objectName(), QString::fromLatin1(name)));
        }
    }
    return unknown;
}

} // namespace

void ReadLayout(QWidget& form, bool required)
{
    const QString className = FormClassName(form);
    const QString resourceName = className.toUpper();
    QFile file(QStringLiteral(":/forms/%1.ui").arg(resourceName));
    if (!file.exists()) {
        if (!required)
            return;
        throw EResNotFound(QStringLiteral("Form resource %1 not found. A form without a layout needs the "
                                          "global variable RequireDerivedFormResource set to false.")
                               .arg(resourceName));
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EFormError(
            QStringLiteral("%1: cannot read layout resource %2: %3").arg(className, resourceName, file.errorString()));

    ReadFonts();
    const auto loader = MakeLoader(form);
    QWidget* built = nullptr;
    QStringList warnings;
    {
        WarningCollector collector;
        built = loader->load(&file, form.parentWidget());
        warnings = collector.Warnings();
    }
    if (!built && warnings.isEmpty())
        warnings.append(loader->errorString());
    if (built)
        warnings.append(UnknownProperties(form));
    if (!warnings.isEmpty())
        throw EFormError(QStringLiteral("%1: layout resource %2 is not valid: %3")
                             .arg(className, resourceName, warnings.join(QStringLiteral("; "))));

    // Fonts and other style-sheet settings take effect now, not at the first paint.
    form.ensurePolished();
}

} // namespace Forms
