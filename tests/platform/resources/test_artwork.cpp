/*
 * Checks the program's bundled artwork: the splash JPEGs, the splash pixmap chosen for a screen
 * scale, and the program icons. frameMarkers walks the JPEG segment headers so a test can require
 * a single baseline frame with three colour components. darkPixels counts ink inside a rectangle,
 * which lets splashLooks check where the lettering sits. The double-size banner is halved and
 * compared pixel by pixel with the small one. Each icon size in kIconSizes is loaded, checked for
 * a transparent corner and an opaque centre, and looked up in programIcon.
 */
#include "resources/brovix_resources.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// The start-of-frame markers of a JPEG stream, in order (0xC0 baseline, 0xC2 progressive ...).
QList<int> frameMarkers(const QByteArray& jpeg) {
    QList<int> markers;
    // Starts at 2, past the FF D8 start-of-image marker, where the first segment header begins.
    qsizetype pos = 2; // after SOI
    // Each segment is FF, a marker byte, then a big-endian two-byte length. The walk stops at a
    // byte that is not FF, or when fewer than four bytes are left to read a header.
    while (pos + 4 <= jpeg.size() && static_cast<uchar>(jpeg[pos]) == 0xFF) {
        const int marker = static_cast<uchar>(jpeg[pos + 1]);
        if (marker == 0xDA) // start of scan: entropy-coded data follows
            break;
        // C0 to CF are the start-of-frame codes except C4, C8 and CC, which share the range but
        // are not frame headers.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            markers << marker;
        const int length = (static_cast<uchar>(jpeg[pos + 2]) << 8) | static_cast<uchar>(jpeg[pos + 3]);
        // The length counts its own two bytes but not the marker: FF E0 00 10 at position 2 moves
        // position to 2 + 2 + 16 = 20.
        pos += 2 + length;
    }
    return markers;
}

// Counts pixels with a grey level below 140. QRect's right() and bottom() are inclusive, so a
// 318×50 rectangle visits exactly 15,900 pixels.
int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 140)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void splashIsBaselineJpeg_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("the picture") << QString(brovix::resources::kSplashPicture) << QSize(637, 164);
        QTest::newRow("twice the size") << QString(brovix::resources::kSplashPicture2x) << QSize(1274, 328);
    }
    void splashIsBaselineJpeg() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        // Exactly one frame, and it must be baseline: a progressive frame or a second frame fails
        // the list comparison.
        QCOMPARE(frameMarkers(jpeg), QList<int>{0xC0});
        // Three components: a colour picture.
        const qsizetype sof = jpeg.indexOf("\xFF\xC0");
        // Offset 9 from FF C0 steps over the marker, length, precision, height and width to reach
        // the component count.
        QCOMPARE(static_cast<int>(static_cast<uchar>(jpeg[sof + 9])), 3);

        QImage image;
        QVERIFY(image.loadFromData(jpeg, "JPEG"));
        QCOMPARE(image.size(), size);
    }

    // The large picture is the same banner: halved, it matches the small one
    // (the difference being the finer detail and the JPEG coding).
    void splashAtTwiceTheSizeIsTheSamePicture() {
        const QImage small(brovix::resources::kSplashPicture);
        const QImage halved = QImage(brovix::resources::kSplashPicture2x)
                                  .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 difference = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                difference += qAbs(qGray(small.pixel(x, y)) - qGray(halved.pixel(x, y)));
        // The mean absolute grey difference per pixel, on a 0 to 255 scale, must stay below 4.
        const double mean = double(difference) / (small.width() * small.height());
        QVERIFY2(mean < 4, qPrintable(QString("mean grey difference %1").arg(mean)));
    }

    // One picture pixel per device pixel at every scale of the screen.
    void splashForTheScreen_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1") << 1.0 << QSize(637, 164);
        // Each expected size is 637×164 times the ratio, rounded to the nearest pixel: 1.5 gives
        // 955.5 → 956 and 246, and 1.75 gives 1114.75 → 1115 and 287.
        QTest::newRow("1.25") << 1.25 << QSize(796, 205);
        QTest::newRow("1.5") << 1.5 << QSize(956, 246);
        QTest::newRow("1.75") << 1.75 << QSize(1115, 287);
        QTest::newRow("2") << 2.0 << QSize(1274, 328);
        QTest::newRow("3") << 3.0 << QSize(1911, 492);
    }
    void splashForTheScreen() {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap picture = brovix::resources::splashPicture(ratio);
        QCOMPARE(picture.size(), pixels);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // Whatever the ratio, the logical size stays that of the small picture.
        QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(637, 164));
    }

    void splashLooks() {
        const QImage image(brovix::resources::kSplashPicture);
        // Blue at the left, lilac at the right.
        const QColor left = image.pixelColor(20, 140);
        const QColor right = image.pixelColor(616, 140);
        QVERIFY(left.blue() > left.red());
        QVERIFY(right.red() > left.red());
        // Lettering in both lines, centred: as much ink left of the middle as right of it.
        const int titleLeft = darkPixels(image, QRect(0, 40, 318, 50));
        // Column 318, the middle of the 637-pixel width, is counted in neither half.
        const int titleRight = darkPixels(image, QRect(319, 40, 318, 50));
        QVERIFY2(titleLeft > 500 && titleRight > 500, "no title drawn");
        // The two halves may differ by less than a quarter of their total ink: with 1000 and 800
        // dark pixels the difference of 200 must be under 450.
        QVERIFY(qAbs(titleLeft - titleRight) < (titleLeft + titleRight) / 4);
        QVERIFY2(darkPixels(image, QRect(0, 108, 637, 24)) > 300, "no second line drawn");
        QCOMPARE(darkPixels(image, QRect(0, 4, 40, 30)), 0); // the corners stay clear
    }

    void icons_data() {
        QTest::addColumn<int>("size");
        for (const int size : brovix::resources::kIconSizes)
            QTest::addRow("%d px", size) << size;
    }
    void icons() {
        QFETCH(int, size);
        const QImage image(brovix::resources::iconPath(size));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The corner must be fully transparent and the centre fully opaque.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        // Every file size must also be offered by the assembled program icon.
        QVERIFY(brovix::resources::programIcon().availableSizes().contains(QSize(size, size)));
    }

    void scalableIcon() {
        QFile file(brovix::resources::kIconSvg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(svg.contains("<svg") && svg.contains("viewBox=\"0 0 256 256\""));
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
