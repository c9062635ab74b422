#pragma once

#include "app/inline_list.h"
#include "app/layout_geometry.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/vcl_font.h"

#include <cstddef>
#include <span>
#include <string_view>

// The twelve department pages of the main window, described as data: one
// row per page says everything the page is (its table, captions, controls,
// sizes, tray entry and the window's handlers for it), and one builder
// (tesk1_builder) makes every page from its row.
//
// Rows are written with designated initialisers. A field without a default
// here must be given in every row: the build warns, as an error, where one
// is missing.

class QObject;
class TForm1;

namespace brovix::platform {
class TButton;
} // namespace brovix::platform

namespace brovix::app {

/// The page control's client width, which every page has.
inline constexpr int kPageWidth = 795;
/// The width of every record navigator but Top 10's.
inline constexpr int kNavigatorWidth = 224;

/// A handler of the main window for a click on one of a page's controls.
using ClickHandler = void (TForm1::*)(QObject* Sender);
using NavigatorHandler = void (TForm1::*)(QObject* Sender, platform::TNavigateBtn Button);

/// What a shown value is; its column and its fonts follow from it.
enum class ValueRole { Name, Brand, Category, SuggestedPrice, SellingPrice };

/// A value of the current record beside its caption.
struct PageValue {
    std::string_view caption; ///< the caption label, exactly as shown
    ValueRole role;
    std::string_view control; ///< the value field's name
};

enum class DescriptionKind { None, Memo, RichText };

/// The product's description in a read-only view under its heading.
struct PageDescription {
    DescriptionKind kind = DescriptionKind::None;
    std::string_view control = {}; ///< DBMemo3, DBRichEdit1
    Size size = {};
    std::string_view heading = {};
    bool headingItalic = true;
};

/// The photo view (WebBrowserN) under its heading, at the page's right.
struct PagePhoto {
    Size size;
    std::string_view heading;
    std::string_view tooltip = {}; ///< the heading's
    int clearRight = 0;            ///< room kept free right of the photo
};

/// The more-info link (HyperLinkN) under the values.
struct PageLink {
    std::string_view caption;
    int points; ///< its font size
    ClickHandler click;
};

/// The record navigator (DBNavigatorN) under the link.
struct PageNavigator {
    int width = kNavigatorWidth;
    int height;
    NavigatorHandler click;
};

/// The page's entry in the tray menu's department submenu.
struct TrayEntry {
    std::string_view name;    ///< Computers1, ...
    std::string_view caption; ///< four differ from their tabs on purpose
    ClickHandler click;
};

/// A button that shows a brand window, and the window's member it is.
struct BrandButton {
    std::string_view name; ///< Button1, ...
    std::string_view caption;
    Size size;
    bool red = false; ///< the caption's colour
    platform::TButton* TForm1::*member;
    ClickHandler click;
};

enum class ButtonsPlace {
    AlongTheBottom,   ///< side by side from the left margin, at the page's foot
    DownTheRightEdge, ///< one under the other from the top, at the right edge
};

/// The brand buttons of a page, if it has any.
struct PageButtons {
    ButtonsPlace place;
    std::string_view fontFamily = {}; ///< empty: the page's own font
    int points = 0;
    platform::FontStyles styles = 0;
    InlineList<BrandButton, 3> buttons = {};
};

struct PageLayout {
    std::string_view tab;     ///< the tab's caption
    std::string_view table;   ///< the department table the page browses
    std::string_view command; ///< its data set's command text, naming `table`
    TrayEntry trayEntry;
    std::string_view heading = {};                ///< above the values ("Our Top 10 Products ")
    std::string_view nameColumn = "Product_Name"; ///< the column of the product's name
    int namePoints = 8;                           ///< the product name's size
    int sellingCaptionPoints = 12;                ///< the selling-price caption's size
    InlineList<PageValue, 5> values;              ///< top to bottom
    std::string_view skuControl;                  ///< the hidden field the SKU text is read through
    PageDescription description = {};
    PagePhoto photo;
    PageLink link;
    PageNavigator navigator;
    PageButtons brandButtons = {};
};

inline constexpr std::size_t kPageCount = 12;

/// The pages in their order in the page control; a page's position + 1 is
/// the number in its controls' names (HyperLink3, DBNavigator3, ...).
std::span<const PageLayout, kPageCount> departmentPages();

/// The column a value of the page shows.
std::string_view valueColumn(const PageLayout& page, ValueRole role);

} // namespace brovix::app
