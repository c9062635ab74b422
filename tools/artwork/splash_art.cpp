#include "artwork/artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace brovix::artwork {

namespace {

const QString kTitle = QStringLiteral("Brovix V.1.1");
const QString kTagLine = QStringLiteral("Your product catalog, one click from the store");

void drawBevel(QPainter& p, const QRect& r) {
    // Two-pixel raised edge: light on the top and left, shade on the bottom and right.
    const QColor outerLight(255, 255, 255, 235);
    const QColor innerLight(255, 255, 255, 130);
    const QColor outerShade(112, 116, 150);
    const QColor innerShade(150, 152, 188);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 2; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        p.setPen(i == 0 ? outerLight : innerLight);
        p.drawLine(e.topLeft(), e.topRight() - QPoint(1, 0));
        p.drawLine(e.topLeft(), e.bottomLeft() - QPoint(0, 1));
        p.setPen(i == 0 ? outerShade : innerShade);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }
}

void drawCentred(QPainter& p, const QFont& font, const QString& text, int baseline, const QColor& colour,
                 const QColor& highlight) {
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int x = (kSplashWidth - metrics.horizontalAdvance(text)) / 2;
    p.setPen(highlight); // a soft emboss under the letters
    p.drawText(x + 1, baseline + 1, text);
    p.setPen(colour);
    p.drawText(x, baseline, text);
}

} // namespace

QImage paintSplash(const ArtworkFonts& fonts) {
    QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wash(0, 0, kSplashWidth, kSplashHeight);
    wash.setColorAt(0.0, QColor(198, 219, 248));
    wash.setColorAt(0.55, QColor(214, 214, 246));
    wash.setColorAt(1.0, QColor(226, 208, 243));
    p.fillRect(image.rect(), wash);

    // A faint sheen over the upper half.
    QLinearGradient sheen(0, 0, 0, kSplashHeight);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 90));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), sheen);

    QFont title(fonts.bold);
    title.setPixelSize(44);
    title.setBold(true);
    drawCentred(p, title, kTitle, 84, QColor(92, 96, 110), QColor(255, 255, 255, 170));

    // A thin rule between the lines, fading out at both ends.
    QLinearGradient rule(kSplashWidth / 2 - 150, 0, kSplashWidth / 2 + 150, 0);
    rule.setColorAt(0.0, QColor(120, 124, 160, 0));
    rule.setColorAt(0.5, QColor(120, 124, 160, 150));
    rule.setColorAt(1.0, QColor(120, 124, 160, 0));
    p.fillRect(QRect(kSplashWidth / 2 - 150, 100, 300, 1), rule);

    QFont tagLine(fonts.regular);
    tagLine.setPixelSize(16);
    drawCentred(p, tagLine, kTagLine, 127, QColor(100, 104, 122), QColor(255, 255, 255, 120));

    drawBevel(p, image.rect());
    p.end();
    return image;
}

} // namespace brovix::artwork
