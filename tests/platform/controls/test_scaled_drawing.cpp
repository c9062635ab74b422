// Drawing at fractional scales of the screen: the text boxes keep all four
// frame lines wherever they stand, the navigator's glyphs and the hand cursor
// are drawn antialiased at the screen's own pixels. Run at QT_SCALE_FACTOR 1.5
// (set by the build); the frames are also rendered at other scales.
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/hand_cursor.h"
#include "platform/controls/nav_button.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace brovix::platform;

namespace {

// Whether the pixel is a frame line: darker than both the window's and the
// box's background.
bool isLine(const QImage& image, int x, int y, const QColor& window) {
    const int grey = qGray(image.pixel(x, y));
    return grey < qGray(window.rgb()) - 20;
}

// Whether a frame line crosses the scan from `from` towards `to` (device
// pixels) within `span` pixels of the box's edge.
bool lineAcross(const QImage& image, QPoint from, QPoint step, int span, const QColor& window) {
    for (int i = 0; i < span; ++i) {
        const QPoint p = from + step * i;
        if (image.rect().contains(p) && isLine(image, p.x(), p.y(), window))
            return true;
    }
    return false;
}

} // namespace

class TestScaledDrawing : public QObject {
    Q_OBJECT

private slots:
    void textBoxFramesWhole_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("rich");
        // Odd and even positions: at 1.5 an odd one falls between device pixels.
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0})
            for (const int position : {10, 11, 12, 13})
                for (const bool rich : {false, true})
                    QTest::addRow("%s at %g, position %d", rich ? "rich text" : "memo", scale, position)
                        << scale << position << rich;
    }
    void textBoxFramesWhole() {
        QFETCH(qreal, scale);
        QFETCH(int, position);
        QFETCH(bool, rich);
        QWidget window;
        window.resize(200, 180);
        QWidget* box = rich ? static_cast<QWidget*>(new TDBRichEdit(&window)) : new TDBMemo(&window);
        box->setGeometry(position, position + 1, 153, 129);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QImage image(QSize(200, 180) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        window.render(&image);
        const QColor background = window.palette().color(QPalette::Window);
        const QRectF edges(box->x() * scale, box->y() * scale, box->width() * scale, box->height() * scale);
        const int midX = int(edges.center().x()) - 20; // clear of the scroll bar
        const int midY = int(edges.center().y());
        const int span = int(std::ceil(scale)) + 2;
        const int top = int(edges.top()) - 1, bottom = int(edges.bottom()) + 1;
        const int left = int(edges.left()) - 1, right = int(edges.right()) + 1;
        QVERIFY2(lineAcross(image, {midX, top}, {0, 1}, span, background), "no top line");
        QVERIFY2(lineAcross(image, {midX, bottom}, {0, -1}, span, background), "no bottom line");
        QVERIFY2(lineAcross(image, {left, midY}, {1, 0}, span, background), "no left line");
        QVERIFY2(lineAcross(image, {right, midY}, {-1, 0}, span, background), "no right line");
    }

    void navigatorGlyphsAntialiased_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("First") << int(TNavigateBtn::nbFirst);
        QTest::newRow("Prior") << int(TNavigateBtn::nbPrior);
        QTest::newRow("Next") << int(TNavigateBtn::nbNext);
        QTest::newRow("Last") << int(TNavigateBtn::nbLast);
    }
    void navigatorGlyphsAntialiased() {
        QFETCH(int, kind);
        for (const qreal scale : {1.25, 1.5, 2.0}) {
            QImage image(QSize(20, 20) * scale, QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            QPainter painter(&image);
            drawNavGlyph(painter, TNavigateBtn(kind), QPoint(10, 10), Qt::black);
            painter.end();
            int ink = 0, soft = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const int grey = qGray(image.pixel(x, y));
                    ink += grey < 128;
                    soft += grey > 0 && grey < 255;
                }
            }
            // The glyph keeps its size in the window's units ...
            const qreal area = (kind == int(TNavigateBtn::nbFirst) || kind == int(TNavigateBtn::nbLast))
                                   ? 5 * 9 / 2.0 + 2 * 9
                                   : 5 * 9 / 2.0;
            QVERIFY2(qAbs(ink - area * scale * scale) < area * scale * scale * 0.25,
                     qPrintable(QString("%1 dark pixels at %2").arg(ink).arg(scale)));
            // ... and its slanted edges are smoothed, not stepped.
            QVERIFY2(soft >= int(9 * scale),
                     qPrintable(QString("%1 smoothed pixels at %2").arg(soft).arg(scale)));
        }
    }

    void handCursorAtTheScreensPixels() {
        const qreal scale = qGuiApp->devicePixelRatio();
        QCOMPARE(scale, 1.5);
        const QPixmap hand = handCursor().pixmap();
        QCOMPARE(hand.devicePixelRatio(), scale);
        QCOMPARE(hand.size(), QSize(48, 48));
        QCOMPARE(handCursor().hotSpot(), QPoint(12, 2)); // the finger's tip, in the cursor's own units
        const QImage image = hand.toImage();
        int partial = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                partial += qAlpha(image.pixel(x, y)) > 0 && qAlpha(image.pixel(x, y)) < 255;
        QVERIFY2(partial > 20, "the outline is not smoothed");
    }
};

QTEST_MAIN(TestScaledDrawing)
#include "test_scaled_drawing.moc"
