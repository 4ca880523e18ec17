#include "main_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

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

} // namespace Forms
