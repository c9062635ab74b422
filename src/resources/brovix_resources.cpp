#include "resources/brovix_resources.h"

namespace brovix::resources {

QString iconPath(int size) {
    return QStringLiteral(":/brovix/icon-%1.png").arg(size);
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(iconPath(size), QSize(size, size));
    return icon;
}

} // namespace brovix::resources
