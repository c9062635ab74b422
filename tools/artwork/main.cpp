// brovix-artwork OUTDIR BOLD_FONT_FILE REGULAR_FONT_FILE
//
// Draws the splash picture (OUTDIR/splash.jpg, a baseline JPEG, and
// OUTDIR/splash@2x.jpg at twice the size for dense screens) and the
// program icon (OUTDIR/icon-<size>.png) at build time. Output depends only on
// the fonts given, so builds are repeatable.
#include "artwork/artwork.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>
#include <array>
#include <cstdio>

namespace {

// The sizes the build installs and the program loads (BROVIX_ICON_SIZES in CMake).
constexpr std::array kIconSizes{BROVIX_ICON_SIZES};

QString loadFont(const QString& file) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.value(0);
}

bool write(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (QByteArray(format) == "jpeg") {
        writer.setQuality(92);
        writer.setProgressiveScanWrite(false); // baseline: every JPEG decoder reads it
        writer.setOptimizedWrite(false);
    }
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "brovix-artwork: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // drawing only, no display needed
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: brovix-artwork OUTDIR BOLD_FONT_FILE REGULAR_FONT_FILE\n");
        return 2;
    }
    const QString& outDir = args[1];
    brovix::artwork::ArtworkFonts fonts{loadFont(args[2]), loadFont(args[3])};
    if (fonts.bold.isEmpty() || fonts.regular.isEmpty()) {
        std::fprintf(stderr, "brovix-artwork: cannot load the fonts %s and %s\n", qPrintable(args[2]),
                     qPrintable(args[3]));
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "brovix-artwork: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    if (!write(brovix::artwork::paintSplash(fonts, 1), outDir + "/splash.jpg", "jpeg") ||
        !write(brovix::artwork::paintSplash(fonts, 2), outDir + "/splash@2x.jpg", "jpeg"))
        return 1;
    for (const int size : kIconSizes) {
        if (!write(brovix::artwork::paintIcon(size), QStringLiteral("%1/icon-%2.png").arg(outDir).arg(size),
                   "png"))
            return 1;
    }
    return 0;
}
