#pragma once

#include <QColor>
#include <QFont>
#include <string_view>

class QWidget;

namespace brovix::platform {

/// Members of a font's style set, combined with '|'.
enum FontStyle : unsigned {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using FontStyles = unsigned;

/// The pixel height of a font of `points` points at 96 dpi, rounded as the
/// layouts were designed (8 pt -> 11 px, 10 pt -> 13 px, 14 pt -> 19 px).
int pointsToPixels(int points);

/// The installed face that stands in for a face the layouts name: the
/// sans-serif faces for "MS Sans Serif", Comic Neue for "Comic Sans MS";
/// any other name is kept. The first face is preferred, the next ones are
/// fallbacks.
QStringList substituteFamilies(std::string_view family);

/// A font as a layout names it: the family mapped to an installed face,
/// the size fixed in pixels (points at 96 dpi, so the layout comes out the
/// same on any screen), and the style set kept.
QFont vclFont(std::string_view family, int points, FontStyles styles = 0);

/// Sets the colour a widget draws its text in (a label's, a value field's).
void setFontColor(QWidget& widget, const QColor& color);

/// The silver of buttons and link backgrounds.
inline constexpr QColor kClSilver{0xC0, 0xC0, 0xC0};

} // namespace brovix::platform
