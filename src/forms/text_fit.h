#pragma once

class QWidget;

namespace Forms {

// Keeps a freshly read form's texts whole at whatever font the desktop gives, and gives the
// window a minimum size that keeps its controls usable. At the font the layout was made for
// nothing moves; with a larger one:
// - a control grows to hold its text (a push button at least its laid-out size and its
//   caption's line; a label its text), and a control placed below one that grew moves down only
//   as far as it must to stay clear of it, keeping a small gap;
// - a form placed by fixed positions grows only when its controls no longer fit the client
//   area it was laid out with, and cannot be made smaller than that area or its grown controls;
// - in a form laid out by Qt's layouts, a caption with controls laid over it keeps them clear of
//   its centred text, and a word-wrapped label keeps its whole text visible however narrow the
//   window is made; the layouts then give the window its minimum size.
// The same is done again whenever the form's font or style changes.
//
// A form starts hidden and keeps its laid-out boxes until it is first shown: it is fitted then,
// to whatever texts it was given meanwhile. Measuring a text loads its font, each size of a face
// apart (fontconfig matches it against every installed font), which a window that is not shown
// at start-up (About) does not need before it is. The minimums that only keep the texts whole
// when the user makes the window smaller (a caption's width, a word-wrapped text at the narrowest
// width) follow once the window has first been painted, or, at a font that made its controls
// grow, before it is shown, since they may then need a larger window.
void FitControlsToText(QWidget& form);

// Fits the form as FitControlsToText described: call it as the form is about to be shown, before
// it is placed on the screen.
void FitControlsBeforeShowing(QWidget& form);

} // namespace Forms
