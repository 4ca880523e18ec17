#pragma once

#include <QString>

class QObject;

namespace Forms {

// The name a form goes by in messages and in the name of its layout resource: its class name
// without namespaces ("Ns::TFrmMain" is TFrmMain, its layout TFRMMAIN).
QString FormClassName(const QObject& form);

} // namespace Forms
