#pragma once

#include <array>
#include <span>
#include <string_view>

// The twelve department pages of the main window, described as data: one
// builder (tesk1_builder) makes every page from these rows.

namespace brovix::app {

/// What a shown value is; its column and its fonts follow from it.
enum class ValueRole { Name, Brand, Category, SuggestedPrice, SellingPrice };

struct PageValue {
    std::string_view caption;     ///< the caption label, exactly as shown
    ValueRole role;
    std::string_view controlName; ///< the value field's name
};

enum class DescriptionKind { None, Memo, RichText };

struct PageDescription {
    DescriptionKind kind = DescriptionKind::None;
    std::string_view controlName; ///< DBMemo3, DBRichEdit1
    int width = 0, height = 0;
    std::string_view heading;
    bool headingItalic = true;
};

struct PagePhoto {
    int width, height;
    std::string_view heading;
    std::string_view tooltip;
};

enum class PhotoPlace { Right, Middle };

struct PageLayout {
    std::string_view tabCaption;
    std::string_view table;
    std::span<const PageValue> values;
    PageDescription description;
    std::string_view skuControl;
    std::string_view linkCaption;
    int linkPoints;
    PagePhoto photo;
    PhotoPlace photoPlace;
    int navigatorWidth, navigatorHeight;
    int namePoints;               ///< the product-name value's size
    int sellingCaptionPoints;     ///< the selling-price label's size
    std::string_view heading;     ///< a heading above the values ("Our Top 10 Products ")
};

/// The pages in their order in the page control; a page's position + 1 is
/// the number in its controls' names (HyperLink3, DBNavigator3, ...).
std::span<const PageLayout> departmentPages();

/// The column a value of the page shows.
std::string_view valueColumn(const PageLayout& page, ValueRole role);

} // namespace brovix::app
