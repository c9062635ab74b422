#include "platform/controls/hand_cursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace brovix::platform {
namespace {

// A gloved hand pointing up, 32 x 32, in the classic black outline on white;
// drawn with as many pixels as the screen has in that square, antialiased,
// rather than drawn at 32 x 32 and enlarged by the desktop.
QPixmap drawHand(qreal devicePixelRatio) {
    const int side = int(std::ceil(32 * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(9.5, 1.5, 5, 16), 2.5, 2.5);    // index finger
    hand.addRoundedRect(QRectF(14.5, 8.5, 4.5, 10), 2.2, 2.2); // middle
    hand.addRoundedRect(QRectF(19, 10, 4.5, 9), 2.2, 2.2);     // ring
    hand.addRoundedRect(QRectF(23.5, 12, 4, 8), 2, 2);         // little
    hand.addRoundedRect(QRectF(4, 13, 8, 5), 2.5, 2.5);        // thumb
    hand.addRoundedRect(QRectF(8, 15, 19.5, 14.5), 5, 5);      // palm
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(hand.simplified());
    painter.setPen(QPen(Qt::black, 0.8));
    for (const qreal x : {14.5, 19.0, 23.5})
        painter.drawLine(QPointF(x, 15), QPointF(x, 19));
    return pixmap;
}

} // namespace

const QCursor& handCursor() {
    // The densest screen decides: a desktop shows one cursor on every screen.
    static const QCursor cursor = [] {
        const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        const QPixmap hand = drawHand(ratio);
        // The tip of the finger, at (12, 2) of the 32 x 32 hand. The X11
        // backend takes the hot spot in the picture's own pixels, the others
        // in the cursor's units.
        const qreal hotScale = QGuiApplication::platformName() == QLatin1String("xcb") ? ratio : 1.0;
        return QCursor(hand, qRound(12 * hotScale), qRound(2 * hotScale));
    }();
    return cursor;
}

} // namespace brovix::platform
