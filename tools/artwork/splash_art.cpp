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
    // Two-pixel raised edge: light on the top and left, shade on the bottom and
    // right. Filled as one-pixel rectangles, so that the picture drawn at 2x
    // has every line exactly two device pixels wide.
    const QColor outerLight(255, 255, 255, 235);
    const QColor innerLight(255, 255, 255, 130);
    const QColor outerShade(112, 116, 150);
    const QColor innerShade(150, 152, 188);
    for (int i = 0; i < 2; ++i) {
        const QRect e = r.adjusted(i, i, -i, -i);
        const QColor light = i == 0 ? outerLight : innerLight;
        const QColor shade = i == 0 ? outerShade : innerShade;
        p.fillRect(QRect(e.left(), e.top(), e.width() - 1, 1), light);
        p.fillRect(QRect(e.left(), e.top(), 1, e.height() - 1), light);
        p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), shade);
        p.fillRect(QRect(e.right(), e.top(), 1, e.height()), shade);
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

QImage paintSplash(const ArtworkFonts& fonts, int scale) {
    // Drawn in the picture's own 637 x 164 units; the painter scales them to
    // the image's pixels.
    QImage image(kSplashWidth * scale, kSplashHeight * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    const QRect area(0, 0, kSplashWidth, kSplashHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wash(0, 0, kSplashWidth, kSplashHeight);
    wash.setColorAt(0.0, QColor(198, 219, 248));
    wash.setColorAt(0.55, QColor(214, 214, 246));
    wash.setColorAt(1.0, QColor(226, 208, 243));
    p.fillRect(area, wash);

    // A faint sheen over the upper half.
    QLinearGradient sheen(0, 0, 0, kSplashHeight);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 90));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(area, sheen);

    QFont title(fonts.bold);
    title.setPixelSize(44);
    title.setBold(true);
    drawCentred(p, title, kTitle, 84, QColor(92, 96, 110), QColor(255, 255, 255, 170));

    // A thin rule between the lines, fading out at both ends.
    constexpr int middle = kSplashWidth / 2;
    QLinearGradient rule(middle - 150, 0, middle + 150, 0);
    rule.setColorAt(0.0, QColor(120, 124, 160, 0));
    rule.setColorAt(0.5, QColor(120, 124, 160, 150));
    rule.setColorAt(1.0, QColor(120, 124, 160, 0));
    p.fillRect(QRect(middle - 150, 100, 300, 1), rule);

    QFont tagLine(fonts.regular);
    tagLine.setPixelSize(16);
    drawCentred(p, tagLine, kTagLine, 127, QColor(100, 104, 122), QColor(255, 255, 255, 120));

    drawBevel(p, area);
    p.end();
    return image;
}

} // namespace brovix::artwork
