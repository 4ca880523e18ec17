#include "main_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QWidget>

namespace Forms {

namespace {

// The build writes each image's pixels beside it, ready to show (cmake/Icons.cmake); stored
// uncompressed, they are shown straight from the program's memory. Decoding the six PNG images
// instead costs more at start-up than anything else the icon needs.
QImage ReadyPixels(const QDir& directory, int side)
{
    const QResource pixels(directory.filePath(QStringLiteral("%1.pixels").arg(side)));
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != qint64(side) * side * 4)
        return {};
    return QImage(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
}

// Qt's own PNG reader, named outright: left to guess the format from the file, Qt loads every
// image plugin installed and asks each whether it can read it.
QImage Decoded(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QIcon LoadMainIcon(const QString& folder)
{
    QIcon icon;
    const QDir directory(folder);
    const QStringList images = directory.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& name : images) {
        bool named = false;
        const int side = QFileInfo(name).completeBaseName().toInt(&named);
        QImage image = named ? ReadyPixels(directory, side) : QImage();
        if (image.isNull())
            image = Decoded(directory.filePath(name));
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void CreateNativeWindowWithIcon(QWidget& window)
{
    const QIcon icon = window.windowIcon();
    if (icon.isNull()) {
        window.winId();
        return;
    }
    // Qt hands a new native top-level window its icon twice, once as it makes the native window
    // (the application's icon) and once more as the widget applies its own; on X11 each is every
    // image of it converted and sent to the X server. Made while the application has no icon, the
    // native window gets nothing the first time and the widget's own icon the second. Owning the
    // icon also keeps the widget out of the application icon's change notices. Seen with Qt 6.4.2
    // and 6.8.2; tst_x11windowicon's qtStillSendsANewWindowItsIconTwice fails once Qt sends it
    // once, and this can go.
    window.setWindowIcon(icon);
    const QIcon applicationIcon = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon());
    window.winId();
    QGuiApplication::setWindowIcon(applicationIcon);
}

} // namespace Forms
