/*
 * Describes the twelve department pages as one compile-time table, read in page-control order, and
 * maps a value's role to the catalog column it shows. Each row names the page's tab, table and
 * command text, its captions and control names, its sizes, and pointers to the TForm1 members and
 * handlers its controls use. The builder turns a row into a page. TForm1 reaches a page by number
 * through that same order. Rows leave out fields whose defaults fit, so a differing field in a row
 * marks what sets that page apart, such as Top 10 having no description and a navigator 220 px
 * wide.
 */
#include "app/tesk1_pages.h"

#include "app/tesk1.h"
#include "common/contract.h"

namespace brovix::app {
namespace {

using enum ValueRole;
using enum DescriptionKind;
using enum ButtonsPlace;
using platform::fsBold;

// The three more-info captions differ only in how many dots trail them. This six-dot one is used
// by Computers alone.
constexpr std::string_view kMore6 = "Click here for more info......";
// The five-dot caption is used by Bed And Bath, Clothes, Gift And Toy, House, Jewelry And Watch,
// Luggage, Sport and Top 10.
constexpr std::string_view kMore5 = "Click here for more info.....";
// The four-dot caption is used by Home Appliance, Health and Worldstock.
constexpr std::string_view kMore4 = "Click here for more info....";

// The value fields are numbered across the pages, each page's hidden SKU
// field after its values (on Computers it came fourth).
constexpr std::array<PageLayout, kPageCount> kPages{{
    {
        .tab = "Computers",
        .table = "comp",
        .command = contract::kComputersCommandText,
        .trayEntry = {"Computers1", "Computers", &TForm1::Computers1Click},
        .nameColumn = "Product_Short_Name",
        .values = {{"Product Name", Name, "DBText1"},
                   {"Brand", Brand, "DBText2"},
                   {"Category", Category, "DBText3"},
                   {"Suggested Price US $", SuggestedPrice, "DBText5"},
                   {"Our Selling Price US $", SellingPrice, "DBText6"}},
        .skuControl = "DBText4",
        .description =
            {.kind = RichText, .control = "DBRichEdit1", .size = {185, 113}, .heading = "Description :"},
        .photo = {.size = {161, 185}, .heading = "Photos :"},
        .link = {.caption = kMore6, .points = 10, .click = &TForm1::HyperLink1Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator1Click},
        .brandButtons = {.place = AlongTheBottom,
                         .buttons = {{.name = "Button3",
                                      .caption = "Fujitsu Product",
                                      .size = {129, 33},
                                      .member = &TForm1::Button3,
                                      .click = &TForm1::Button3Click},
                                     {.name = "Button4",
                                      .caption = "Dell Product",
                                      .size = {121, 33},
                                      .member = &TForm1::Button4,
                                      .click = &TForm1::Button4Click},
                                     {.name = "Button5",
                                      .caption = "Toshiba Product",
                                      .size = {129, 33},
                                      .member = &TForm1::Button5,
                                      .click = &TForm1::Button5Click}}},
    },
    {
        .tab = "Bed And Bath",
        .table = "bed_bath",
        .command = contract::kBedAndBathCommandText,
        .trayEntry = {"BedAndBath1", "Bed And Bath", &TForm1::BedAndBath1Click},
        .values = {{"Product Name", Name, "DBText7"},
                   {"Category", Category, "DBText8"},
                   {"Suggested Price US$", SuggestedPrice, "DBText9"},
                   {"Our Selling Price US$", SellingPrice, "DBText10"}},
        .skuControl = "DBText11",
        .description = {.kind = Memo, .control = "DBMemo1", .size = {185, 89}, .heading = "Description"},
        .photo = {.size = {188, 193},
                  .heading = "Photos",
                  .tooltip = "Photo is changing if you click more info.."},
        .link = {.caption = kMore5, .points = 10, .click = &TForm1::HyperLink2Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator2Click},
    },
    {
        .tab = "Clothes",
        .table = "clothes2",
        .command = contract::kClothesCommandText,
        .trayEntry = {"Clothes1", "Clothes", &TForm1::Clothes1Click},
        .values = {{"Product name", Name, "DBText12"},
                   {"Category", Category, "DBText13"},
                   {"Suggested Price US$", SuggestedPrice, "DBText14"},
                   {"Our Selling Price US $", SellingPrice, "DBText15"}},
        .skuControl = "DBText16",
        .description = {.kind = Memo, .control = "DBMemo2", .size = {177, 105}, .heading = "Description"},
        .photo = {.size = {177, 193}, .heading = "Photo :"},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink3Click},
        .navigator = {.height = 49, .click = &TForm1::DBNavigator3Click},
        .brandButtons = {.place = DownTheRightEdge,
                         .fontFamily = "Comic Sans MS",
                         .points = 8,
                         .styles = fsBold,
                         .buttons = {{.name = "Button1",
                                      .caption = "Paul Frederick Products",
                                      .size = {161, 121},
                                      .red = true,
                                      .member = &TForm1::Button1,
                                      .click = &TForm1::Button1Click},
                                     {.name = "Button2",
                                      .caption = "Carbarella Products",
                                      .size = {161, 121},
                                      .member = &TForm1::Button2,
                                      .click = &TForm1::Button2Click}}},
    },
    {
        .tab = "Gift And Toy",
        .table = "gift_gadget_toy",
        .command = contract::kGiftAndToyCommandText,
        .trayEntry = {"GiftAndToys1", "Gift And Toys", &TForm1::GiftAndToys1Click},
        .values = {{"Product Name", Name, "DBText17"},
                   {"Category", Category, "DBText18"},
                   {"Suggested Price US $", SuggestedPrice, "DBText19"},
                   {"Our Selling Price US $", SellingPrice, "DBText20"}},
        .skuControl = "DBText21",
        .description = {.kind = Memo, .control = "DBMemo3", .size = {185, 121}, .heading = "Description"},
        .photo = {.size = {185, 185}, .heading = "Photo"},
        .link = {.caption = kMore5, .points = 10, .click = &TForm1::HyperLink4Click},
        .navigator = {.height = 49, .click = &TForm1::DBNavigator4Click},
    },
    {
        .tab = "Home Appliance",
        .table = "home",
        .command = contract::kHomeApplianceCommandText,
        .trayEntry = {"HomeAppliance1", "Home Appliance", &TForm1::HomeAppliance1Click},
        .sellingCaptionPoints = 10,
        .values = {{"Product name", Name, "DBText22"},
                   {"Category", Category, "DBText23"},
                   {"Suggested Price", SuggestedPrice, "DBText24"},
                   {"Our Selling Price US$", SellingPrice, "DBText25"}},
        .skuControl = "DBText26",
        .description = {.kind = Memo, .control = "DBMemo4", .size = {185, 145}, .heading = "Description"},
        .photo = {.size = {193, 185}, .heading = "Photo"},
        .link = {.caption = kMore4, .points = 12, .click = &TForm1::HyperLink5Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator5Click},
    },
    {
        .tab = "House",
        .table = "house",
        .command = contract::kHouseCommandText,
        .trayEntry = {"Houseware1", "Houseware", &TForm1::Houseware1Click},
        .values = {{"Product name", Name, "DBText27"},
                   {"Category", Category, "DBText28"},
                   {"Suggested Price US$", SuggestedPrice, "DBText29"},
                   {"Our Selling Price US$", SellingPrice, "DBText30"}},
        .skuControl = "DBText31",
        .description = {.kind = Memo,
                        .control = "DBMemo5",
                        .size = {185, 145},
                        .heading = "Description",
                        .headingItalic = false},
        .photo = {.size = {193, 177}, .heading = "Photo"},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink6Click},
        .navigator = {.height = 49, .click = &TForm1::DBNavigator6Click},
    },
    {
        .tab = "Jewelry And Watch",
        .table = "jewelry_watches",
        .command = contract::kJewelryAndWatchCommandText,
        .trayEntry = {"JewellryAndWatch1", "Jewellry And Watch", &TForm1::JewellryAndWatch1Click},
        .values = {{"Product Name", Name, "DBText32"},
                   {"Category", Category, "DBText33"},
                   {"Suggested Price US$", SuggestedPrice, "DBText34"},
                   {"Our Selling Price US$", SellingPrice, "DBText35"}},
        .skuControl = "DBText36",
        .description = {.kind = Memo, .control = "DBMemo6", .size = {185, 137}, .heading = "Description"},
        .photo = {.size = {185, 169}, .heading = "Photo"},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink7Click},
        .navigator = {.height = 33, .click = &TForm1::DBNavigator7Click},
    },
    {
        .tab = "Luggage",
        .table = "luggage",
        .command = contract::kLuggageCommandText,
        .trayEntry = {"Luggage1", "Luggage", &TForm1::Luggage1Click},
        .values = {{"Product Name", Name, "DBText37"},
                   {"Category", Category, "DBText38"},
                   {"Suggested Price US$", SuggestedPrice, "DBText39"},
                   {"Our Selling Price US$", SellingPrice, "DBText40"}},
        .skuControl = "DBText41",
        .description = {.kind = Memo, .control = "DBMemo7", .size = {161, 121}, .heading = "Description"},
        .photo = {.size = {209, 169}, .heading = "Photo"},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink8Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator8Click},
    },
    {
        .tab = "Health",
        .table = "health",
        .command = contract::kHealthCommandText,
        .trayEntry = {"Health1", "Health", &TForm1::Health1Click},
        .values = {{"Product Name", Name, "DBText42"},
                   {"Cattegory", Category, "DBText43"},
                   {"Suggested Price US$", SuggestedPrice, "DBText44"},
                   {"Our Selling Price US$", SellingPrice, "DBText45"}},
        .skuControl = "DBText46",
        .description = {.kind = Memo, .control = "DBMemo8", .size = {161, 137}, .heading = "Description"},
        .photo = {.size = {201, 177}, .heading = "Photo"},
        .link = {.caption = kMore4, .points = 12, .click = &TForm1::HyperLink9Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator9Click},
    },
    {
        .tab = "Sport",
        .table = "sport",
        .command = contract::kSportCommandText,
        .trayEntry = {"Sport1", "Sport", &TForm1::Sport1Click},
        .values = {{"Product Name", Name, "DBText47"},
                   {"Category", Category, "DBText48"},
                   {"Suggested Price US$", SuggestedPrice, "DBText49"},
                   {"Our Selling Price US$", SellingPrice, "DBText50"}},
        .skuControl = "DBText51",
        .description = {.kind = Memo, .control = "DBMemo9", .size = {169, 129}, .heading = "Description"},
        .photo = {.size = {217, 177}, .heading = "Photo"},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink10Click},
        .navigator = {.height = 41, .click = &TForm1::DBNavigator10Click},
    },
    {
        // No description: the photo stands right of the values.
        .tab = "Top 10",
        .table = "top_10",
        .command = contract::kTopTenCommandText,
        .trayEntry = {"Top10Products1", "Top 10 Products", &TForm1::Top10Products1Click},
        .heading = "Our Top 10 Products ",
        .values = {{"Product Name", Name, "DBText52"}, {"Our Selling Price US $", SellingPrice, "DBText53"}},
        .skuControl = "DBText54",
        .photo = {.size = {201, 150}, .heading = "Photo", .clearRight = 120},
        .link = {.caption = kMore5, .points = 12, .click = &TForm1::HyperLink11Click},
        .navigator = {.width = 220, .height = 57, .click = &TForm1::DBNavigator11Click},
    },
    {
        .tab = "Worldstock",
        .table = "worldstock",
        .command = contract::kWorldstockCommandText,
        .trayEntry = {"Worldstock1", "Worldstock", &TForm1::Worldstock1Click},
        .namePoints = 10,
        .values = {{"Product Name", Name, "DBText55"},
                   {"Category", Category, "DBText56"},
                   {"Suggested Selling Price US$", SuggestedPrice, "DBText57"},
                   {"Our Selling Price US $", SellingPrice, "DBText58"}},
        .skuControl = "DBText59",
        .description = {.kind = Memo, .control = "DBMemo10", .size = {153, 129}, .heading = "Description"},
        .photo = {.size = {193, 169}, .heading = "Photo"},
        .link = {.caption = kMore4, .points = 12, .click = &TForm1::HyperLink12Click},
        .navigator = {.height = 57, .click = &TForm1::DBNavigator12Click},
    },
}};

} // namespace

// The span has fixed extent kPageCount over a constexpr array with static storage, so it stays
// valid for the whole run and its length is checked at compile time. Index i is page i + 1: its
// row's handlers are the ones numbered i + 1, and TForm1::Page(number) reads the same order.
std::span<const PageLayout, kPageCount> departmentPages() {
    return kPages;
}

// Only the Name role depends on the page; every other role maps to the same column on every page,
// whatever the row says.
std::string_view valueColumn(const PageLayout& page, ValueRole role) {
    switch (role) {
    case Name:
        // Product_Name by default; Computers' row overrides it with Product_Short_Name.
        return page.nameColumn;
    case Brand:
        // Only Computers' row has a Brand value, so only that page reads this column.
        return "Brand_Name";
    case Category:
        return "Category";
    case SuggestedPrice:
        // Shown struck out, in 10-point bold, as the suggested price.
        return "MSRP";
    case SellingPrice:
        // Shown in red, with its caption, as the store's own price.
        return "Product_Price";
    }
    // Every enumerator returns inside the switch, so this is reached only by a ValueRole cast from
    // a number outside the five; it gives an empty column name.
    return {};
}

} // namespace brovix::app
