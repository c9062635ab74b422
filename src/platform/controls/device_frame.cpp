#include "platform/controls/device_frame.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <cmath>

namespace brovix::platform {
namespace {

// The device pixels a rectangle touches, and those it covers whole.
QRect touched(const QRectF& r) {
    const int left = int(std::floor(r.left()));
    const int top = int(std::floor(r.top()));
    return QRect(QPoint(left, top), QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

QRect covered(const QRectF& r) {
    const int left = int(std::ceil(r.left()));
    const int top = int(std::ceil(r.top()));
    return QRect(QPoint(left, top), QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
}

} // namespace

void mendFrameAtFractionalScale(QWidget& widget) {
    if (widget.contentsRect() == widget.rect())
        return;
    QPainter painter(&widget);
    // The scale of the device painted on (the screen's, or a picture's when
    // the widget is rendered into one).
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = toDevice.m11();
    if (std::abs(scale - std::round(scale)) < 0.01)
        return;
    const QRegion band = QRegion(touched(toDevice.mapRect(QRectF(widget.rect())))) -
                         QRegion(covered(toDevice.mapRect(QRectF(widget.contentsRect()))));
    painter.setWorldTransform(toDevice.inverted()); // draw in device pixels
    // The colour the style gives a plain frame line: the window colour
    // darkened, as its one-pixel frames are at whole scales.
    const QColor line = widget.palette().color(QPalette::Window).darker(140).lighter(108);
    for (const QRect& r : band)
        painter.fillRect(r, line);
}

} // namespace brovix::platform
