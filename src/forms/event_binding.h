#pragma once

class QLabel;

namespace Forms {

class TForm;

// Each component that the form class publishes as Q_PROPERTY(TKind* Name MEMBER Name) is set to
// the layout's component of that object name; a missing component or one of another kind throws.
void AssignComponents(TForm& form);

// Components name their handlers in the layout with string properties: "OnClick" on buttons,
// labels and list boxes (for a list box it fires whenever the selection changes, by mouse or
// keyboard), "OnCreate" on the form itself. Names are resolved once, here; a handler the form
// class does not declare, or an event its component kind does not have, throws.
void BindEvents(TForm& form);

// Runs the OnClick handler bound to a label as a click on it would; false if none is bound.
bool ClickLabel(QLabel& label);

// Runs the handler named by the form's OnCreate, if any.
void RunCreateHandler(TForm& form);

} // namespace Forms
