#pragma once

class QMetaObject;
class QWidget;

namespace Forms {

// Each function takes the form and the class the form layer derives every form from: what that
// class and its bases declare belongs to every form, so only the form class's own members count.

// Each component that the form class publishes as Q_PROPERTY(TKind* Name MEMBER Name) is set to
// the layout's component of that object name; a missing component or one of another kind throws.
void AssignComponents(QWidget& form, const QMetaObject& formBase);

// Components name their handlers in the layout with string properties: "OnClick" on buttons,
// labels and list boxes (for a list box it fires whenever the selection changes, by mouse or
// keyboard), "OnCreate" on the form itself. Names are resolved once, here; a handler the form
// class does not declare, or an event its component kind does not have, throws.
void BindEvents(QWidget& form, const QMetaObject& formBase);

// Runs the handler named by the form's OnCreate, if any.
void RunCreateHandler(QWidget& form, const QMetaObject& formBase);

} // namespace Forms
