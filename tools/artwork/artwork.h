#pragma once

#include <QImage>
#include <QString>

namespace brovix::artwork {

/// Fonts the artwork is drawn with, as family names already registered.
struct ArtworkFonts {
    QString bold;
    QString regular;
};

inline constexpr int kSplashWidth = 637;
inline constexpr int kSplashHeight = 164;

/// The start-up banner: a soft blue-to-lilac gradient with a thin raised
/// bevel, the product name and version centred in bold grey over a tag line;
/// `scale` times 637 x 164 pixels (1 for the picture itself, 2 for screens
/// at twice the density).
QImage paintSplash(const ArtworkFonts& fonts, int scale);

/// The program icon at `size` x `size` pixels: a white price tag on a rounded
/// blue-to-violet square. resources/brovix.svg draws the same shapes.
QImage paintIcon(int size);

} // namespace brovix::artwork
