#include "resources/brovix_resources.h"

#include <QImageReader>

namespace brovix::resources {

namespace {

// Read as the format named, and only so: left to guess, the image reader
// loads every image-format plugin installed (and their libraries, for the
// rest of the run) before it tries its own PNG reader.
QPixmap readPicture(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QString iconPath(int size) {
    return QStringLiteral(":/brovix/icon-%1.png").arg(size);
}

QPixmap splashPicture(qreal devicePixelRatio) {
    if (devicePixelRatio <= 1.0)
        return readPicture(kSplashPicture, "jpeg");
    QPixmap picture = readPicture(kSplashPicture2x, "jpeg");
    if (picture.isNull() || qFuzzyCompare(devicePixelRatio, 2.0)) {
        picture.setDevicePixelRatio(2.0);
        return picture;
    }
    // Downscaling the larger picture keeps its edges; enlarging the small one
    // would blur them. Above 2 the larger one is enlarged, less than the
    // small one would be.
    const QSize size(qRound(picture.width() / 2.0 * devicePixelRatio),
                     qRound(picture.height() / 2.0 * devicePixelRatio));
    picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QIcon programIcon() {
    // (QIcon::addFile would leave the format to the reader's guess.)
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addPixmap(readPicture(iconPath(size), "png"));
    return icon;
}

} // namespace brovix::resources
