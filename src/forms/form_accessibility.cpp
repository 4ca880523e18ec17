#include "form_accessibility.h"

#include "form.h"

#include <QAccessibleWidget>

namespace Forms {

namespace {

// Qt gives a plain top-level QWidget the role of a client area, which AT-SPI reads as "filler".
QAccessibleInterface* FormAsWindow(const QString&, QObject* object)
{
    if (auto* form = qobject_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallFormAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(&FormAsWindow);
    installed = true;
}

} // namespace Forms
