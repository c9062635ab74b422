#include "app/tesk1_pages.h"

namespace brovix::app {
namespace {

using enum ValueRole;

constexpr std::array<PageValue, 5> kComputers{{
    {"Product Name", Name, "DBText1"},
    {"Brand", Brand, "DBText2"},
    {"Category", Category, "DBText3"},
    {"Suggested Price US $", SuggestedPrice, "DBText5"},
    {"Our Selling Price US $", SellingPrice, "DBText6"},
}};

// The pages after Computers number their value fields on, four values and
// then the hidden SKU field each.
constexpr std::array<PageValue, 4> kBedBath{{{"Product Name", Name, "DBText7"},
                                             {"Category", Category, "DBText8"},
                                             {"Suggested Price US$", SuggestedPrice, "DBText9"},
                                             {"Our Selling Price US$", SellingPrice, "DBText10"}}};
constexpr std::array<PageValue, 4> kClothes{{{"Product name", Name, "DBText12"},
                                             {"Category", Category, "DBText13"},
                                             {"Suggested Price US$", SuggestedPrice, "DBText14"},
                                             {"Our Selling Price US $", SellingPrice, "DBText15"}}};
constexpr std::array<PageValue, 4> kGift{{{"Product Name", Name, "DBText17"},
                                          {"Category", Category, "DBText18"},
                                          {"Suggested Price US $", SuggestedPrice, "DBText19"},
                                          {"Our Selling Price US $", SellingPrice, "DBText20"}}};
constexpr std::array<PageValue, 4> kHome{{{"Product name", Name, "DBText22"},
                                          {"Category", Category, "DBText23"},
                                          {"Suggested Price", SuggestedPrice, "DBText24"},
                                          {"Our Selling Price US$", SellingPrice, "DBText25"}}};
constexpr std::array<PageValue, 4> kHouse{{{"Product name", Name, "DBText27"},
                                           {"Category", Category, "DBText28"},
                                           {"Suggested Price US$", SuggestedPrice, "DBText29"},
                                           {"Our Selling Price US$", SellingPrice, "DBText30"}}};
constexpr std::array<PageValue, 4> kJewelry{{{"Product Name", Name, "DBText32"},
                                             {"Category", Category, "DBText33"},
                                             {"Suggested Price US$", SuggestedPrice, "DBText34"},
                                             {"Our Selling Price US$", SellingPrice, "DBText35"}}};
constexpr std::array<PageValue, 4> kLuggage{{{"Product Name", Name, "DBText37"},
                                             {"Category", Category, "DBText38"},
                                             {"Suggested Price US$", SuggestedPrice, "DBText39"},
                                             {"Our Selling Price US$", SellingPrice, "DBText40"}}};
constexpr std::array<PageValue, 4> kHealth{{{"Product Name", Name, "DBText42"},
                                            {"Cattegory", Category, "DBText43"},
                                            {"Suggested Price US$", SuggestedPrice, "DBText44"},
                                            {"Our Selling Price US$", SellingPrice, "DBText45"}}};
constexpr std::array<PageValue, 4> kSport{{{"Product Name", Name, "DBText47"},
                                           {"Category", Category, "DBText48"},
                                           {"Suggested Price US$", SuggestedPrice, "DBText49"},
                                           {"Our Selling Price US$", SellingPrice, "DBText50"}}};
constexpr std::array<PageValue, 2> kTopTen{{{"Product Name", Name, "DBText52"},
                                            {"Our Selling Price US $", SellingPrice, "DBText53"}}};
constexpr std::array<PageValue, 4> kWorldstock{{{"Product Name", Name, "DBText55"},
                                                {"Category", Category, "DBText56"},
                                                {"Suggested Selling Price US$", SuggestedPrice, "DBText57"},
                                                {"Our Selling Price US $", SellingPrice, "DBText58"}}};

constexpr std::string_view kMore6 = "Click here for more info......";
constexpr std::string_view kMore5 = "Click here for more info.....";
constexpr std::string_view kMore4 = "Click here for more info....";

using enum DescriptionKind;
using enum PhotoPlace;

// tab, table, values, description, SKU control, link caption and size, photo,
// navigator size, name size, selling-caption size, heading
constexpr std::array<PageLayout, 12> kPages{{
    {"Computers", "comp", kComputers, {RichText, "DBRichEdit1", 185, 113, "Description :"}, "DBText4", kMore6, 10,
     {161, 185, "Photos :", ""}, Right, 224, 41, 8, 12, ""},
    {"Bed And Bath", "bed_bath", kBedBath, {Memo, "DBMemo1", 185, 89, "Description"}, "DBText11", kMore5, 10,
     {188, 193, "Photos", "Photo is changing if you click more info.."}, Right, 224, 41, 8, 12, ""},
    {"Clothes", "clothes2", kClothes, {Memo, "DBMemo2", 177, 105, "Description"}, "DBText16", kMore5, 12,
     {177, 193, "Photo :", ""}, Middle, 224, 49, 8, 12, ""},
    {"Gift And Toy", "gift_gadget_toy", kGift, {Memo, "DBMemo3", 185, 121, "Description"}, "DBText21", kMore5, 10,
     {185, 185, "Photo", ""}, Right, 224, 49, 8, 12, ""},
    {"Home Appliance", "home", kHome, {Memo, "DBMemo4", 185, 145, "Description"}, "DBText26", kMore4, 12,
     {193, 185, "Photo", ""}, Right, 224, 41, 8, 10, ""},
    {"House", "house", kHouse, {Memo, "DBMemo5", 185, 145, "Description", false}, "DBText31", kMore5, 12,
     {193, 177, "Photo", ""}, Right, 224, 49, 8, 12, ""},
    {"Jewelry And Watch", "jewelry_watches", kJewelry, {Memo, "DBMemo6", 185, 137, "Description"}, "DBText36", kMore5,
     12, {185, 169, "Photo", ""}, Right, 224, 33, 8, 12, ""},
    {"Luggage", "luggage", kLuggage, {Memo, "DBMemo7", 161, 121, "Description"}, "DBText41", kMore5, 12,
     {209, 169, "Photo", ""}, Right, 224, 41, 8, 12, ""},
    {"Health", "health", kHealth, {Memo, "DBMemo8", 161, 137, "Description"}, "DBText46", kMore4, 12,
     {201, 177, "Photo", ""}, Right, 224, 41, 8, 12, ""},
    {"Sport", "sport", kSport, {Memo, "DBMemo9", 169, 129, "Description"}, "DBText51", kMore5, 12,
     {217, 177, "Photo", ""}, Right, 224, 41, 8, 12, ""},
    {"Top 10", "top_10", kTopTen, {}, "DBText54", kMore5, 12, {201, 150, "Photo", ""}, Middle, 220, 57, 8, 12,
     "Our Top 10 Products "},
    {"Worldstock", "worldstock", kWorldstock, {Memo, "DBMemo10", 153, 129, "Description"}, "DBText59", kMore4, 12,
     {193, 169, "Photo", ""}, Right, 224, 57, 10, 12, ""},
}};

} // namespace

std::span<const PageLayout> departmentPages() { return kPages; }

std::string_view valueColumn(const PageLayout& page, ValueRole role) {
    switch (role) {
    case Name:
        return page.table == "comp" ? "Product_Short_Name" : "Product_Name";
    case Brand:
        return "Brand_Name";
    case Category:
        return "Category";
    case SuggestedPrice:
        return "MSRP";
    case SellingPrice:
        return "Product_Price";
    }
    return {};
}

} // namespace brovix::app
