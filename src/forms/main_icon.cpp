#include "main_icon.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace Forms {

namespace {

class TMainIconEngine : public QIconEngine
{
public:
    TMainIconEngine(QMap<int, QPixmap> images, QString drawing)
        : m_images(std::move(images))
        , m_drawing(std::move(drawing))
    {
    }

    QString key() const override { return QStringLiteral("TMainIconEngine"); }
    QIconEngine* clone() const override { return new TMainIconEngine(*this); }
    bool isNull() override { return m_images.isEmpty() && m_drawing.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : m_images.keys())
            sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (!m_drawing.isEmpty() || m_images.isEmpty())
            return size;
        return size.boundedTo(QSize(m_images.lastKey(), m_images.lastKey()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        QPixmap picture = Normal(actual);
        if (mode == QIcon::Normal || picture.isNull())
            return picture;
        // Disabled and selected looks come from the style, as for any other icon.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            if (!styled.isNull())
                return styled;
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

private:
    QPixmap Normal(const QSize& size)
    {
        if (size.width() == size.height()) {
            const auto own = m_images.constFind(size.width());
            if (own != m_images.cend())
                return *own;
        }
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        const auto drawn = m_drawn.constFind(key);
        if (drawn != m_drawn.cend())
            return *drawn;

        QPixmap picture;
        if (!m_drawing.isEmpty()) {
            QImageReader reader(m_drawing);
            reader.setScaledSize(size);
            picture = QPixmap::fromImage(reader.read());
        }
        if (picture.isNull()) {
            const auto larger = m_images.lowerBound(std::max(size.width(), size.height()));
            const QPixmap& source = larger != m_images.cend() ? *larger : m_images.last();
            picture = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_drawn.insert(key, picture);
        return picture;
    }

    QMap<int, QPixmap> m_images;
    QString m_drawing;
    // Sizes drawn or scaled so far, by width and height.
    QHash<quint64, QPixmap> m_drawn;
};

} // namespace

QIcon LoadMainIcon(const QString& folder, TScalableSource scalable)
{
    const QDir directory(folder);
    QMap<int, QPixmap> images;
    QString drawing;
    for (const QString& file : directory.entryList(QDir::Files)) {
        const QString path = directory.filePath(file);
        if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            // Without Qt's SVG plugin the drawing cannot be read; the images then do all sizes.
            if (scalable == TScalableSource::Use && QImageReader(path).canRead())
                drawing = path;
            continue;
        }
        const QPixmap image(path);
        if (!image.isNull() && image.width() == image.height())
            images.insert(image.width(), image);
    }
    if (images.isEmpty() && drawing.isEmpty())
        return {};
    return QIcon(new TMainIconEngine(std::move(images), std::move(drawing)));
}

} // namespace Forms
