#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace Forms {

// The program's icon from a folder of images of one picture, one PNG per size (16.png, 32.png,
// ...), each optionally with its pixels ready to show beside it (16.pixels: side × side pixels
// of QImage::Format_ARGB32_Premultiplied, uncompressed in the resources), which are then used
// instead of decoding the image. A size with an image of its own shows that image untouched; any
// other size is scaled down from the next larger image, never up. X11 window managers get every
// image.
QIcon LoadMainIcon(const QString& folder);

// Makes the native window of a top-level widget that has none yet, handing it the widget's icon
// once.
void CreateNativeWindowWithIcon(QWidget& window);

} // namespace Forms
