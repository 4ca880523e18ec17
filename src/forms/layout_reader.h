#pragma once

class QWidget;

namespace Forms {

// Builds the components described by the form's layout resource into the form itself.
// Throws EResNotFound when the resource is missing and required, EFormError when it cannot be
// read or is not a valid layout (malformed, unknown widget class or property). Labels whose
// "AutoSize" property is true are sized to their text.
void ReadLayout(QWidget& form, bool required);

} // namespace Forms
