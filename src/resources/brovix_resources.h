#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace brovix::resources {

/// The splash picture: a baseline JPEG of 637 x 164 pixels.
inline constexpr const char* kSplashPicture = ":/brovix/splash.jpg";
/// The same picture drawn at twice the size, 1274 x 328 pixels.
inline constexpr const char* kSplashPicture2x = ":/brovix/splash@2x.jpg";

/// The splash picture for a screen of `devicePixelRatio`: the picture itself
/// at 1 (or less), else one pixel per device pixel, made from the one drawn
/// at twice the size, so that it is as sharp as the text beside it.
QPixmap splashPicture(qreal devicePixelRatio);

/// The scalable program icon.
inline constexpr const char* kIconSvg = ":/brovix/icon.svg";

/// The pixel sizes the program icon is drawn at: BROVIX_ICON_SIZES, given by
/// the build, which draws the icon at those sizes.
inline constexpr int kIconSizes[] = {BROVIX_ICON_SIZES};

/// ":/brovix/icon-<size>.png" for one of kIconSizes.
QString iconPath(int size);

/// The program icon with every drawn size, for windows and the tray.
QIcon programIcon();

} // namespace brovix::resources
