#pragma once

namespace Forms {

// Screen readers present forms as windows (frames), not as anonymous panes.
void InstallFormAccessibility();

} // namespace Forms
