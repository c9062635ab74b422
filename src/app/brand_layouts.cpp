/*
 * Describes the five brand windows as one constant array of BrandLayout entries and answers
 * lookups into it. Each entry gives the window's class and object names, caption, client size and
 * command text, then its rows from top to bottom, then the two hidden address columns, the
 * more-info link and the navigator box. Each row pairs a caption label with the field, text box,
 * rich-text box or photo view it labels. The rows use 4, 4, 4, 5 and 6 entries, so the last window
 * fills every slot of InlineList<BrandRow, 6>, and a seventh row would stop the build. Because the
 * array has static storage duration, the spans and references handed out stay valid for the whole
 * run, so a window may keep a reference to its entry.
 */
#include "app/brand_layouts.h"

#include "common/contract.h"

#include <array>
#include <stdexcept>
#include <string>

namespace brovix::app {
namespace {

using enum BrandViewKind;
using enum LinkBackground;
using platform::fsBold;
using platform::fsStrikeOut;

// Each font is points, style flags, then red, which defaults to false. Only kRedBold10 and
// kRedBold12 set red; every other font draws in the window-text colour. Rows that look alike share
// one constant.
constexpr BrandFont kBold8{8, fsBold};
constexpr BrandFont kBold10{10, fsBold};
constexpr BrandFont kRedBold10{10, fsBold, true};
constexpr BrandFont kRedBold12{12, fsBold, true};
// Style flags combine with bitwise or, so this font is both bold and struck through; only the
// struck-through retail price row uses it.
constexpr BrandFont kStruckBold8{8, fsBold | fsStrikeOut};
constexpr BrandFont kRegular8{8, 0};
constexpr BrandFont kRegular10{10, 0};
// It has the same values as kRegular8. It only fills the photo rows' font slot, which BrandView
// leaves unused.
constexpr BrandFont kNone{8, 0}; // the photo view draws no text

// Each line: the label {caption, font, place}, then what it labels {kind,
// control, column, font, box}.
constexpr std::array<BrandLayout, 5> kBrands{{
    {
        .className = "TPf_form",
        .objectName = "Pf_form",
        .caption = "Paul Frederick Woman Clothes Product",
        .clientSize = {617, 257},
        .command = contract::kPaulFrederickCommandText,
        .rows = {{{"Product Name :", kBold10, {8, 10}},
                  {Field, "DBText1", "productName", kBold8, {118, 8, 491, 19}}},
                 {{"Description", kBold10, {8, 36}},
                  {RichText, "DBRichEdit1", "longProductDescription", kBold10, {100, 34, 185, 89}}},
                 {{"Our Selling Price US$", kRedBold12, {8, 131}},
                  {Field, "DBText3", "retailPrice", kRedBold12, {200, 129, 100, 24}}},
                 {{"Photo ", kBold10, {352, 34}}, {Photo, "WebBrowser1", {}, kNone, {352, 52, 209, 182}}}},
        .productLink = {"DBText4", "productURL"},
        .photoUrl = {"DBText2", "productImageURL"},
        .link = {"Click here for more info.....", ButtonFace, {8, 160}},
        .navigator = {8, 188, 264, 65},
    },
    {
        .className = "Tcarba_form",
        .objectName = "carba_form",
        .caption = "Carbarella Products",
        .clientSize = {618, 256},
        .command = contract::kCarbarellaCommandText,
        .rows = {{{"Product Name ", kBold10, {8, 10}},
                  {Field, "DBText1", "Product_Name", kBold10, {118, 8, 492, 21}}},
                 {{"Our Selling Price US $", kRedBold10, {8, 37}},
                  {Field, "DBText2", "Retail_Price", kRedBold12, {180, 34, 160, 24}}},
                 {{"Description", kBold10, {268, 66}},
                  {TextBox, "DBMemo1", "Short_Product_Description", kBold10, {268, 84, 129, 129}}},
                 {{"Photo", kBold10, {416, 66}}, {Photo, "WebBrowser1", {}, kNone, {416, 84, 185, 150}}}},
        .productLink = {"DBText4", "Product_URL"},
        .photoUrl = {"DBText3", "Product_Image_URL"},
        .link = {"Click here for more info...", Silver, {8, 84}},
        .navigator = {8, 118, 224, 89},
    },
    {
        .className = "Tfujitsu_form",
        .objectName = "fujitsu_form",
        .caption = "Fujitsu Product",
        .clientSize = {620, 259},
        .command = contract::kFujitsuCommandText,
        .rows = {{{"Product Name", kBold10, {8, 10}},
                  {Field, "DBText1", "Product_Name", kBold10, {112, 8, 268, 21}}},
                 {{"Our Selling Price US $", kRedBold12, {8, 38}},
                  {Field, "DBText2", "Price", kRedBold12, {210, 36, 170, 24}}},
                 {{"Description", kRegular10, {8, 66}},
                  {TextBox, "DBMemo1", "Short_Product_Description", kBold10, {8, 84, 209, 89}}},
                 {{"Photo", kRegular10, {395, 10}}, {Photo, "WebBrowser1", {}, kNone, {395, 28, 217, 169}}}},
        .productLink = {"DBText4", "Product_URL"},
        .photoUrl = {"DBText3", "Product_Image_URL"},
        .link = {"Click here for more info......", Silver, {8, 180}},
        .navigator = {8, 212, 224, 41},
    },
    {
        // The Dell names are long: a small text box lets them wrap and scroll.
        .className = "Tdell_form",
        .objectName = "dell_form",
        .caption = "Dell Product",
        .clientSize = {618, 262},
        .command = contract::kDellCommandText,
        .rows = {{{"Product Name", kBold10, {8, 10}},
                  {TextBox, "DBMemo1", "Product_Name", kBold8, {112, 8, 185, 49}}},
                 {{"Brand", kBold8, {8, 64}},
                  {Field, "DBText1", "Manufacturer_Name", kBold8, {112, 62, 185, 17}}},
                 {{"Our Selling Price US $", kRedBold12, {8, 86}},
                  {Field, "DBText2", "Retail_Price", kRedBold12, {210, 84, 130, 24}}},
                 {{"Description", kBold8, {8, 116}},
                  {TextBox, "DBMemo2", "Short_Product_Description", kBold10, {112, 114, 185, 89}}},
                 {{"Photo", kRegular8, {360, 10}}, {Photo, "WebBrowser1", {}, kNone, {360, 26, 193, 150}}}},
        .productLink = {"DBText4", "Product_URL"},
        .photoUrl = {"DBText5", "Product_Image_URL"},
        .link = {"Click here for more info..", Silver, {360, 184}},
        .navigator = {8, 208, 224, 49},
    },
    {
        // The retail price is struck through above the selling price.
        .className = "Ttoshiba_form",
        .objectName = "toshiba_form",
        .caption = "Toshiba Products",
        .clientSize = {617, 265},
        .command = contract::kToshibaCommandText,
        .rows = {{{"Product Name ", kBold10, {8, 10}},
                  {Field, "DBText1", "Product_Name", kBold8, {135, 10, 200, 19}}},
                 {{"Category", kBold10, {8, 32}},
                  {Field, "DBText2", "Primary_Category", kBold8, {135, 32, 200, 19}}},
                 {{"Retail Price US$", kBold10, {8, 54}},
                  {Field, "DBText3", "Retail_Price", kStruckBold8, {135, 54, 200, 19}}},
                 {{"Our Selling Price US $", kRedBold12, {8, 78}},
                  {Field, "DBText4", "Sale_Price", kRedBold12, {210, 76, 130, 24}}},
                 {{"Description", kBold10, {8, 108}},
                  {TextBox, "DBMemo1", "Short_Product_Description", kBold10, {135, 106, 185, 89}}},
                 {{"Photo", kBold8, {360, 10}}, {Photo, "WebBrowser1", {}, kNone, {360, 26, 228, 150}}}},
        .productLink = {"DBText6", "Product_URL"},
        .photoUrl = {"DBText5", "Product_Image_URL"},
        .link = {"Click here for more info...", Silver, {360, 184}},
        .navigator = {8, 204, 224, 41},
    },
}};

} // namespace

// Returns all five entries in declaration order without copying them; the span stays valid because
// kBrands lives for the whole program.
std::span<const BrandLayout> brandLayouts() {
    return kBrands;
}

// Scans the entries in order and returns the first whose class name matches exactly, case
// included. For example, "Tdell_form" finds the fourth entry, while "TDell_form" matches nothing
// and throws.
const BrandLayout& brandLayout(std::string_view className) {
    for (const BrandLayout& layout : kBrands)
        if (layout.className == className)
            return layout;
    // The name is turned into a std::string of exactly its length before joining, because a
    // string_view need not end in a null character.
    throw std::out_of_range("no brand window " + std::string(className));
}

} // namespace brovix::app
