#pragma once

#include <QString>

class QObject;

namespace Forms {

// The property that holds the name of a form given one of its own (TForm's named constructor).
inline constexpr char FormNameProperty[] = "FormName";

// The name a form goes by in messages and in the name of its layout resource: its class name
// without namespaces ("Ns::TFrmMain" is TFrmMain, its layout TFRMMAIN), or the name it was given.
QString FormClassName(const QObject& form);

} // namespace Forms
