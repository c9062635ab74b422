#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace brovix::contract {

/// The one connection string every data set of the program uses, character
/// for character: the database path and credentials are fixed here and
/// nowhere else.
inline constexpr std::string_view kCatalogConnectionString =
    "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\""
    "DSN=MS Access Database;DBQ=C:\\Program Files\\Kelvaro\\tesk.mdb;DefaultDir=C:\\Program Files\\Kelvaro;"
    "DriverId=25;FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;UID=admin;PWD=dumelo58\"";

// Command texts of the data sets, one per table; each page and brand window
// names its own. The Computers text has two blanks before FROM, as it always
// had.
inline constexpr std::string_view kComputersCommandText = "SELECT *  FROM comp";
inline constexpr std::string_view kBedAndBathCommandText = "select * from bed_bath";
inline constexpr std::string_view kClothesCommandText = "select * from clothes2";
inline constexpr std::string_view kGiftAndToyCommandText = "select * from gift_gadget_toy";
inline constexpr std::string_view kHomeApplianceCommandText = "select * from home";
inline constexpr std::string_view kHouseCommandText = "select * from house";
inline constexpr std::string_view kJewelryAndWatchCommandText = "select * from jewelry_watches";
inline constexpr std::string_view kLuggageCommandText = "select * from luggage";
inline constexpr std::string_view kHealthCommandText = "select * from health";
inline constexpr std::string_view kSportCommandText = "select * from sport";
inline constexpr std::string_view kTopTenCommandText = "select * from top_10";
inline constexpr std::string_view kWorldstockCommandText = "select * from worldstock";

inline constexpr std::string_view kPaulFrederickCommandText = "select * from woman_clothes";
inline constexpr std::string_view kCarbarellaCommandText = "select * from carbarela";
inline constexpr std::string_view kFujitsuCommandText = "select * from fujitsu";
inline constexpr std::string_view kDellCommandText = "select * from dell";
inline constexpr std::string_view kToshibaCommandText = "select * from toshiba";

/// The main window's twelve command texts, in page order, for the tools that
/// list the tables the program reads.
inline constexpr std::array<std::string_view, 12> kDepartmentCommandTexts{
    kComputersCommandText,     kBedAndBathCommandText, kClothesCommandText,         kGiftAndToyCommandText,
    kHomeApplianceCommandText, kHouseCommandText,      kJewelryAndWatchCommandText, kLuggageCommandText,
    kHealthCommandText,        kSportCommandText,      kTopTenCommandText,          kWorldstockCommandText};

/// The five brand windows' command texts, in menu order, for the same tools.
inline constexpr std::array<std::string_view, 5> kBrandCommandTexts{
    kPaulFrederickCommandText, kCarbarellaCommandText, kFujitsuCommandText, kDellCommandText,
    kToshibaCommandText};

/// All seventeen, in the order the data sets open: the pages', then the brand
/// windows'.
inline constexpr std::array<std::string_view, 17> kCommandTexts = [] {
    std::array<std::string_view, 17> all{};
    const auto brands =
        std::copy(kDepartmentCommandTexts.begin(), kDepartmentCommandTexts.end(), all.begin());
    std::copy(kBrandCommandTexts.begin(), kBrandCommandTexts.end(), brands);
    return all;
}();

/// Hosts of the retailer's affiliate click endpoint, image server and web site.
inline constexpr std::string_view kAffiliateClickHost = "track.affiliate.example";
inline constexpr std::string_view kRetailerImageHost = "img.retailer.example";
inline constexpr std::string_view kRetailerWebHost = "www.retailer.example";

// The addresses are plain concatenations: the inserted value is used exactly
// as given (not trimmed, not escaped), so the retailer receives the SKU or the
// keyword as the catalog or the buyer wrote it.

/// The product's page, reached through the affiliate click endpoint.
std::string productLink(std::string_view sku);
/// The product's photo on the retailer's image server.
std::string photoUrl(std::string_view sku);
/// The retailer's search results for a keyword, through the click endpoint.
std::string searchUrl(std::string_view keyword);

} // namespace brovix::contract
