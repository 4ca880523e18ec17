#pragma once

// Fits the running program into the user's desktop; called once the application object exists
// and before any window is created:
// - names the menu entry it was installed with, so docks, task switchers and Wayland
//   compositors show its name and icon for its windows;
// - makes Qt's own texts (the standard context menus of text boxes, standard buttons) Russian
//   like the rest of the interface, whatever the user's locale. Without Qt's translations
//   installed those texts stay English and nothing else changes.
void IntegrateWithDesktop();
