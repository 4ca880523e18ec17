#pragma once

class QWidget;

namespace Forms {

// Builds the components described by the form's layout resource into the form itself.
// Throws EResNotFound when the resource is missing and required, EFormError when it cannot be
// read or is not a valid layout (malformed, unknown widget class or property). Sizes stay as
// laid out: TextFit fits them to the texts.
void ReadLayout(QWidget& form, bool required);

} // namespace Forms
