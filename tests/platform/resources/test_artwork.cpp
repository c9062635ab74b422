#include "resources/brovix_resources.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// The start-of-frame markers of a JPEG stream, in order (0xC0 baseline, 0xC2 progressive ...).
QList<int> frameMarkers(const QByteArray& jpeg) {
    QList<int> markers;
    qsizetype pos = 2; // after SOI
    while (pos + 4 <= jpeg.size() && static_cast<uchar>(jpeg[pos]) == 0xFF) {
        const int marker = static_cast<uchar>(jpeg[pos + 1]);
        if (marker == 0xDA) // start of scan: entropy-coded data follows
            break;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            markers << marker;
        const int length = (static_cast<uchar>(jpeg[pos + 2]) << 8) | static_cast<uchar>(jpeg[pos + 3]);
        pos += 2 + length;
    }
    return markers;
}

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
    void splashIsBaselineJpeg() {
        QFile file(brovix::resources::kSplashPicture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QCOMPARE(frameMarkers(jpeg), QList<int>{0xC0});
        // Three components: a colour picture.
        const qsizetype sof = jpeg.indexOf("\xFF\xC0");
        QCOMPARE(static_cast<int>(static_cast<uchar>(jpeg[sof + 9])), 3);

        QImage image;
        QVERIFY(image.loadFromData(jpeg, "JPEG"));
        QCOMPARE(image.size(), QSize(637, 164));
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
        const int titleRight = darkPixels(image, QRect(319, 40, 318, 50));
        QVERIFY2(titleLeft > 500 && titleRight > 500, "no title drawn");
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
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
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
