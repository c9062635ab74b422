#pragma once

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

/// Command texts of the main window's twelve data sets, in page order. The
/// Computers text has two blanks before FROM, as it always had.
inline constexpr std::array<std::string_view, 12> kDepartmentCommandTexts{
    "SELECT *  FROM comp",           "select * from bed_bath", "select * from clothes2",
    "select * from gift_gadget_toy", "select * from home",     "select * from house",
    "select * from jewelry_watches", "select * from luggage",  "select * from health",
    "select * from sport",           "select * from top_10",   "select * from worldstock"};

/// Command texts of the five brand windows' data sets, in menu order.
inline constexpr std::array<std::string_view, 5> kBrandCommandTexts{
    "select * from woman_clothes", "select * from carbarela", "select * from fujitsu", "select * from dell",
    "select * from toshiba"};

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
