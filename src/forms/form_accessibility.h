#pragma once

namespace Forms {

// Screen readers present forms as windows (frames), not as anonymous panes, and labels with a
// click handler as links they can press.
void InstallFormAccessibility();

} // namespace Forms
