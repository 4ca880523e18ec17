#include "form_name.h"

#include <QMetaObject>
#include <QObject>

namespace Forms {

QString FormClassName(const QObject& form)
{
    const QString qualified = QString::fromLatin1(form.metaObject()->className());
    return qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace Forms
