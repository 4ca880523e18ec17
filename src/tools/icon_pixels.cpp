// Build tool: writes the pixels of a PNG image as the program's window icon keeps them, so that
// the program shows its icon without decoding anything at start-up.
//
//     tiveron_icon_pixels <image.png> <image.pixels>
//
// The output is the image's rows, top to bottom, in QImage::Format_ARGB32_Premultiplied (32 bits
// a pixel in the machine's byte order), exactly what QPixmap makes of the decoded PNG; nothing
// else, as the icon folder's file names give the sizes (main_icon.h).

#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <image.png> <image.pixels>\n", argv[0]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
        const qint64 bytes = qint64(image.width()) * 4;
        if (out.write(row, bytes) != bytes) {
            std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
            return 1;
        }
    }
    return out.commit() ? 0 : 1;
}
