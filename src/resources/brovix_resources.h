#pragma once

#include <QIcon>
#include <QString>

namespace brovix::resources {

/// The splash picture: a baseline JPEG of 637 x 164 pixels.
inline constexpr const char* kSplashPicture = ":/brovix/splash.jpg";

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
