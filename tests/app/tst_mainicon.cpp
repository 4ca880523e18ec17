// The program's icon at every size a desktop asks for: its own images where it has one, a
// smaller copy of the next larger image for the sizes in between (title bars and taskbars at
// 125 %, 150 %), and never a blurred enlargement.

#include "application.h"
#include "gui_helpers.h"
#include "main_icon.h"
#include "program.h"

#include <QApplication>
#include <QResource>
#include <QTest>

namespace {

const QString Folder = QStringLiteral(":/icons/MAINICON");

QImage Comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage OwnImage(int side)
{
    return Comparable(QImage(QStringLiteral(":/icons/MAINICON/%1.png").arg(side)));
}

QList<int> Sides(const QList<QSize>& sizes)
{
    QList<int> sides;
    for (const QSize& size : sizes)
        sides.append(size.width() == size.height() ? size.width() : -1);
    std::sort(sides.begin(), sides.end());
    return sides;
}

const QList<int> ImageSides{TIVERON_ICON_SIZES};

} // namespace

class TestMainIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // X11 window managers get the icon as the list of its own sizes.
    void listsItsOwnImages() { QCOMPARE(Sides(Forms::LoadMainIcon(Folder).availableSizes()), ImageSides); }

    void showsItsOwnImagesUntouched_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<qreal>("ratio");
        for (const int side : ImageSides)
            QTest::addRow("%d", side) << side << 1.0;
        QTest::addRow("16 at 200 %%") << 16 << 2.0;
        QTest::addRow("32 at 200 %%") << 32 << 2.0;
        QTest::addRow("128 at 200 %%") << 128 << 2.0;
        QTest::addRow("32 at 150 %%") << 32 << 1.5;
    }

    void showsItsOwnImagesUntouched()
    {
        QFETCH(int, side);
        QFETCH(qreal, ratio);
        const QPixmap shown = Forms::LoadMainIcon(Folder).pixmap(QSize(side, side), ratio);
        QCOMPARE(PixelDifference(Comparable(shown.toImage()), OwnImage(qRound(side * ratio))), 0);
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(side, side));
    }

    // Sizes in between come from the next larger image, scaled down; nothing is ever enlarged.
    void scalesDownOnly_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("shownSide");
        QTest::addRow("20 from 32") << 20 << 32 << 20;
        QTest::addRow("24 from 32") << 24 << 32 << 24;
        QTest::addRow("40 from 48") << 40 << 48 << 40;
        QTest::addRow("96 from 128") << 96 << 128 << 96;
        QTest::addRow("512 stays 256") << 512 << 256 << 256;
    }

    void scalesDownOnly()
    {
        QFETCH(int, side);
        QFETCH(int, source);
        QFETCH(int, shownSide);
        const QIcon icon = Forms::LoadMainIcon(Folder);
        QCOMPARE(icon.actualSize(QSize(side, side)), QSize(shownSide, shownSide));
        const QImage shown = Comparable(icon.pixmap(QSize(side, side), 1.0).toImage());
        const QImage expected =
            Comparable(QPixmap(QStringLiteral(":/icons/MAINICON/%1.png").arg(source))
                           .scaled(shownSide, shownSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .toImage());
        QVERIFY(PixelDifference(shown, expected) <= 1);
    }

    void disabledLooksDisabled()
    {
        const QIcon icon = Forms::LoadMainIcon(Folder);
        const QImage normal = Comparable(icon.pixmap(QSize(32, 32), 1.0).toImage());
        const QImage disabled = Comparable(icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage());
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(PixelDifference(disabled, normal) > 16);
    }

    // Every image has its pixels ready beside it, stored so they are read in place: without them
    // the icon still looks the same, but start-up decodes the six images again.
    void carriesReadyPixelsForEveryImage_data()
    {
        QTest::addColumn<int>("side");
        for (const int side : ImageSides)
            QTest::addRow("%d", side) << side;
    }

    void carriesReadyPixelsForEveryImage()
    {
        QFETCH(int, side);
#if !defined(TIVERON_ICON_PIXELS)
        QSKIP("a cross build carries the PNG images alone: it cannot run the tool that writes the pixels");
#endif
        const QResource pixels(QStringLiteral(":/icons/MAINICON/%1.pixels").arg(side));
        QVERIFY(pixels.isValid());
        QCOMPARE(pixels.compressionAlgorithm(), QResource::NoCompression);
        QCOMPARE(pixels.size(), qint64(side) * side * 4);
        const QImage ready(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(PixelDifference(ready, OwnImage(side)), 0);
    }

    // The program's start-up gives every window this icon.
    void applicationIconIsTheMainIcon()
    {
        Forms::TApplication application;
        CreateProgramWindows(application);
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(Sides(icon.availableSizes()), ImageSides);
        QCOMPARE(PixelDifference(Comparable(icon.pixmap(QSize(48, 48), 1.0).toImage()), OwnImage(48)), 0);
    }
};

QTEST_MAIN(TestMainIcon)
#include "tst_mainicon.moc"
