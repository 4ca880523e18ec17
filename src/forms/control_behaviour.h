#pragma once

class QWidget;

namespace Forms {

// Gives the components of a freshly read layout the behaviour users expect from the same
// controls in other desktop programs, where Qt's widgets differ:
// - Enter and Return press a focused push button, as Space does, without making it the
//   window's default or cancel button;
// - a single-selection list, once an item is chosen, keeps one item chosen: Ctrl+click and
//   Ctrl+Space move or keep the choice but never take it away;
// - a label's TextColor names the palette colour its text takes (TextColor "Link": the
//   desktop's colour for links), made readable on the label's background whatever the palette.
void ApplyControlBehaviour(QWidget& form);

} // namespace Forms
