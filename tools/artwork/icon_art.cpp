#include "artwork/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace brovix::artwork {

// The shapes below are drawn on a 256-unit square; resources/brovix.svg uses
// the same numbers, so keep both in step.
QImage paintIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient background(8, 8, 248, 248);
    background.setColorAt(0.0, QColor(0x4a, 0x8c, 0xf0));
    background.setColorAt(1.0, QColor(0x9a, 0x72, 0xdc));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

    // Price tag: a pointed label with a punched hole, turned to point up-left.
    QPainterPath tag;
    tag.moveTo(-76, 0);
    tag.lineTo(-36, -42);
    tag.lineTo(68, -42);
    tag.lineTo(68, 42);
    tag.lineTo(-36, 42);
    tag.closeSubpath();
    tag.addEllipse(QPointF(-34, 0), 24, 24);
    tag.setFillRule(Qt::OddEvenFill);

    // The tag's outline with its corners rounded by a 16-unit round-joined edge,
    // as one shape, so the translucent shadow is laid down only once.
    QPainterPathStroker edge;
    edge.setWidth(16);
    edge.setJoinStyle(Qt::RoundJoin);
    edge.setCapStyle(Qt::RoundCap);
    const QPainterPath shape = tag.united(edge.createStroke(tag));

    p.translate(132, 132);
    p.rotate(45);
    p.scale(0.9, 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 60, 46));
    p.drawPath(shape.translated(3, 7));
    p.setBrush(Qt::white);
    p.drawPath(shape);
    p.end();
    return image;
}

} // namespace brovix::artwork
