#pragma once

#include "platform/controls/vcl_font.h"

#include <span>
#include <string_view>

// The five brand windows described as data: one builder (brand_form) makes
// every window from these rows. Positions are the windows' stored layouts.

namespace brovix::app {

/// How a brand window shows one column.
enum class BrandViewKind {
    Field,    ///< a single-line value field (TDBText)
    TextBox,  ///< a read-only, word-wrapping text box (TDBMemo)
    RichText, ///< a read-only rich-text box (TDBRichEdit)
    Photo,    ///< the photo view (TWebBrowser), no column
};

/// A text style: size in points, style set, and red or the window-text colour.
struct BrandFont {
    int points;
    platform::FontStyles styles;
    bool red = false;
};

/// One row of a window: a caption label and what it labels.
struct BrandRow {
    std::string_view caption; ///< exactly as shown, trailing blanks included
    BrandFont captionFont;
    int captionX, captionY;
    BrandViewKind kind;
    std::string_view controlName; ///< DBText1, DBMemo1, WebBrowser1, ...
    std::string_view column;      ///< empty for the photo view
    BrandFont font;               ///< the view's font
    int x, y, width, height;
};

/// A never-visible value field that the handlers read an address through.
struct BrandAddress {
    std::string_view controlName;
    std::string_view column;
};

enum class LinkBackground { ButtonFace, Silver };

struct BrandLayout {
    std::string_view className;  ///< TPf_form, ...
    std::string_view objectName; ///< Pf_form, ...
    std::string_view caption;
    int clientWidth, clientHeight;
    std::string_view commandText;
    std::span<const BrandRow> rows; ///< top to bottom
    BrandAddress productLink;       ///< the column holding the product page's address
    BrandAddress photoUrl;          ///< the column holding the photo's address
    std::string_view linkCaption;
    LinkBackground linkBackground;
    int linkX, linkY;
    int navigatorX, navigatorY, navigatorWidth, navigatorHeight;
};

/// The windows in their order of creation: Paul Frederick, Carbarella,
/// Fujitsu, Dell, Toshiba.
std::span<const BrandLayout> brandLayouts();

/// The window of that class name; throws std::out_of_range for any other.
const BrandLayout& brandLayout(std::string_view className);

} // namespace brovix::app
