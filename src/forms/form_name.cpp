/*
 * Looks up a form's name, preferring one stored on the object over its class name.
 */
#include "form_name.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace Forms {

QString FormClassName(const QObject& form)
{
    const QVariant given = form.property(FormNameProperty);
    if (given.isValid())
        return given.toString();
    const QString qualified = QString::fromLatin1(form.metaObject()->className());
    // Without a colon lastIndexOf gives -1, so mid(0) keeps the whole name.
    return qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace Forms
