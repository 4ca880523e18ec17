#pragma once

namespace Forms {

// Screen readers present forms as windows (frames), the forms shown as dialogs of the main form
// as dialogs described by their labels, plain panels as groupings inside them, and labels with a
// click handler as links they can press.
void InstallFormAccessibility();

} // namespace Forms
