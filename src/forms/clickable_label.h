#pragma once

#include <functional>

class QAccessibleInterface;
class QLabel;
class QObject;

namespace Forms {

// A label has no click of its own: made clickable, a left-button press and release inside it
// runs press, and a screen reader reads it as a link that it can press the same way.
void MakeLabelClickable(QLabel& label, std::function<void()> press);

// Runs a clickable label's press as a click on it would; false if the label is not clickable.
bool PressLabel(QLabel& label);

// What a screen reader is given for a label whose layout names a click handler (a link that can
// be pressed, out of the tab order like Qt's links in text); null for any other object.
QAccessibleInterface* ClickableLabelAccessible(QObject* object);

} // namespace Forms
