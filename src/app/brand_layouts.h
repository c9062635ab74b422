#pragma once

#include "app/inline_list.h"
#include "app/layout_geometry.h"
#include "platform/controls/vcl_font.h"

#include <span>
#include <string_view>

// The five brand windows described as data: one row per window says
// everything the window is (class, caption, size, command text, each caption
// with what it labels, the address columns, link and navigator), and one
// builder (brand_form) makes every window from its row. Places and sizes are
// the windows' stored layouts.
//
// Rows are written with designated initialisers. A field without a default
// here must be given in every row: the build warns, as an error, where one
// is missing.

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

/// A caption label (Label1, Label2, ... from the top).
struct BrandLabel {
    std::string_view caption; ///< exactly as shown, trailing blanks included
    BrandFont font;
    Point at;
};

/// What a caption labels.
struct BrandView {
    BrandViewKind kind;
    std::string_view control; ///< DBText1, DBMemo1, WebBrowser1, ...
    std::string_view column;  ///< empty for the photo view
    BrandFont font;           ///< unused for the photo view
    Box box;
};

/// One line of a window: a caption label and what it labels.
struct BrandRow {
    BrandLabel label;
    BrandView view;
};

/// A never-visible value field that the handlers read an address through.
struct BrandAddress {
    std::string_view control;
    std::string_view column;
};

enum class LinkBackground { ButtonFace, Silver };

/// The more-info link (HyperLink1).
struct BrandLink {
    std::string_view caption;
    LinkBackground background;
    Point at;
};

struct BrandLayout {
    std::string_view className;  ///< TPf_form, ...
    std::string_view objectName; ///< Pf_form, ...
    std::string_view caption;
    Size clientSize;
    std::string_view command;     ///< the data set's command text
    InlineList<BrandRow, 6> rows; ///< top to bottom
    BrandAddress productLink;     ///< the column holding the product page's address
    BrandAddress photoUrl;        ///< the column holding the photo's address
    BrandLink link;
    Box navigator; ///< DBNavigator1
};

/// The windows in their order of creation: Paul Frederick, Carbarella,
/// Fujitsu, Dell, Toshiba.
std::span<const BrandLayout> brandLayouts();

/// The window of that class name; throws std::out_of_range for any other.
const BrandLayout& brandLayout(std::string_view className);

} // namespace brovix::app
