#pragma once

#include <QIcon>
#include <QString>

namespace Forms {

// Whether an icon may draw the sizes it has no image for from its scalable drawing.
enum class TScalableSource { Use, Ignore };

// The program's icon from a folder of images of one picture: one per size (16.png, 32.png, ...)
// and, optionally, a scalable drawing of it (an .svg). A size with an image of its own shows
// that image untouched; any other size (a 24-pixel title bar, 20 pixels at 125 % scaling) is
// drawn afresh from the drawing where Qt can read SVG (its optional imageformats plugin), and
// otherwise scaled down smoothly from the next larger image, never up. The images' sizes are
// what the icon lists as its own, so X11 window managers get every one of them.
QIcon LoadMainIcon(const QString& folder, TScalableSource scalable = TScalableSource::Use);

} // namespace Forms
