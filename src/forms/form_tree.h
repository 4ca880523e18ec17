#pragma once

#include <QWidget>

namespace Forms {

// A form and every widget inside it, the form first: what the layout built and names.
inline QList<QWidget*> FormAndComponents(QWidget& form)
{
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    widgets.prepend(&form);
    return widgets;
}

} // namespace Forms
