#include "resources/brovix_resources.h"

namespace brovix::resources {

QString iconPath(int size) {
    return QStringLiteral(":/brovix/icon-%1.png").arg(size);
}

QPixmap splashPicture(qreal devicePixelRatio) {
    if (devicePixelRatio <= 1.0)
        return QPixmap(kSplashPicture);
    QPixmap picture(kSplashPicture2x);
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
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(iconPath(size), QSize(size, size));
    return icon;
}

} // namespace brovix::resources
