/*
 * Builds the demo catalog deterministically. It makes eleven department tables from kDepartments,
 * a top_10 table of ranked products copied from them, and five brand tables whose columns are
 * named as each vendor's feed names them. Each table seeds its own Random with its SKU base, so
 * its rows do not depend on how many rows other tables have. demoCatalog then overwrites single
 * cells by column index, so those indices follow the column order from departmentColumns.
 * productSkus lists the first-column SKUs of every table except top_10.
 */
#include "demo/demo_catalog.h"

#include "catalog/values.h"
#include "common/contract.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace brovix::demo {
namespace {

using catalog::Column;
using catalog::ColumnType;
using catalog::Currency;
using catalog::DateTime;
using catalog::Table;
using catalog::Value;

// A small deterministic generator (splitmix64): the demo must come out the
// same on every machine and every build.
class Random {
public:
    // The same seed always gives the same sequence. Tables pass their SKU base as the seed.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        // Each call advances the state by a fixed odd step, then mixes it with two
        // xor-shift-multiply rounds, so consecutive outputs look unrelated.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero, because a remainder by zero is undefined. Each call uses up one value
    // of the sequence.
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }
    // Draws one value, so a pick shifts every later draw just as below does.
    template <typename T> const T& pick(std::span<const T> items) { return items[below(items.size())]; }

private:
    std::uint64_t m_state;
};

struct Category {
    std::string_view name;
    // Every category has exactly four nouns, and each row draws one of them.
    std::array<std::string_view, 4> nouns;
};

struct Department {
    std::string_view table;
    // The row count used when makeCatalog is given zero department rows.
    std::size_t products;
    // Price bounds in cents. priceCents draws whole dollars from this range.
    std::int64_t minCents, maxCents;
    std::span<const Category> categories;
    std::span<const std::string_view> adjectives;
};

constexpr std::array<std::string_view, 16> kAdjectives{
    "Classic", "Deluxe", "Everyday",  "Heritage", "Compact", "Premium", "Coastal", "Urban",
    "Crème",   "Café",   "Provençal", "Nordic",   "Sierra",  "Harbor",  "Summit",  "Meadow"};
constexpr std::array<std::string_view, 8> kTechAdjectives{"Pro",  "Air",   "Max",  "Slim",
                                                          "Plus", "Ultra", "Mini", "Studio"};
constexpr std::array<std::string_view, 6> kComputerBrands{"Norvane", "Kestrel Systems", "Altamira",
                                                          "Quillby", "Tessaro",         "Brightfold"};

constexpr std::array kComputers{
    Category{"Laptops", {"Notebook 14\"", "Laptop 15.6\"", "UltraBook 13", "Convertible 2-in-1"}},
    Category{"Desktops", {"Tower PC", "All-in-One 24\"", "Mini PC", "Workstation"}},
    Category{"Monitors", {"27\" QHD Monitor", "24\" IPS Display", "34\" Curved Monitor", "Portable Monitor"}},
    Category{"Printers & Scanners",
             {"Laser Printer", "Photo Printer", "Flatbed Scanner", "All-in-One Printer"}},
    Category{"Storage", {"1 TB SSD", "4 TB External Drive", "NAS Enclosure", "USB Flash Drive 128 GB"}},
    Category{"Networking", {"Wi-Fi 6 Router", "Mesh System", "8-Port Switch", "Powerline Adapter"}},
};
constexpr std::array kBedBath{
    Category{"Bath Towels", {"Towel & Washcloth Set", "Bath Sheet", "Hand Towel Pair", "Beach Towel"}},
    Category{"Sheets", {"Sheet Set, Queen", "Flannel Sheet Set", "Fitted Sheet", "Pillowcase Pair"}},
    Category{"Comforters", {"Down Comforter", "Quilt & Sham Set", "Duvet Cover", "Coverlet"}},
    Category{"Bath Accessories", {"Shower Curtain", "Bath Rug", "Soap Dispenser", "Towel Bar"}},
};
constexpr std::array kClothes{
    Category{"Men's Shirts", {"Oxford Shirt", "Flannel Shirt", "Polo", "Linen Shirt"}},
    Category{"Women's Dresses", {"Wrap Dress", "Maxi Dress", "Shirt Dress", "Sweater Dress"}},
    Category{"Outerwear", {"Rain Jacket", "Wool Coat", "Puffer Vest", "Denim Jacket"}},
    Category{"Knitwear", {"Cardigan", "Crewneck Sweater", "Turtleneck", "Cable-Knit Pullover"}},
};
constexpr std::array kGifts{
    Category{"Board Games", {"Strategy Game", "Family Trivia Game", "Chess & Checkers Set", "Word Game"}},
    Category{"Puzzles", {"1000-Piece Puzzle", "3D Wooden Puzzle", "Brain Teaser Set", "Puzzle Mat"}},
    Category{"Gadgets", {"Bluetooth Speaker", "Desk Fan", "Key Finder", "Smart Mug"}},
    Category{"Toys", {"Plush Bear", "Building Set", "Remote-Control Car", "Science Kit"}},
};
constexpr std::array kHome{
    Category{"Coffee & Tea", {"Drip Coffee Maker", "Espresso Machine", "Electric Kettle", "Burr Grinder"}},
    Category{"Kitchen Appliances", {"Blender", "Stand Mixer", "4-Slice Toaster", "Slow Cooker"}},
    Category{"Floor Care", {"Upright Vacuum", "Cordless Stick Vacuum", "Steam Mop", "Robot Vacuum"}},
    Category{"Air Quality", {"Air Purifier", "Humidifier", "Dehumidifier", "Tower Fan"}},
};
constexpr std::array kHouse{
    Category{"Cookware", {"Nonstick Skillet", "Dutch Oven", "Stockpot", "Cookware Set, 10-Piece"}},
    Category{"Lighting", {"Table Lamp", "Floor Lamp", "Pendant Light", "String Lights"}},
    Category{"Decor", {"Wall Clock", "Area Rug 5' x 8'", "Throw Pillow", "Picture Frame Set"}},
    Category{"Storage & Organization", {"Storage Bench", "Shoe Rack", "Bookcase", "Laundry Hamper"}},
};
constexpr std::array kJewelry{
    Category{"Rings", {"Sterling Silver Ring", "Gold Band", "Cubic Zirconia Ring", "Stackable Rings"}},
    Category{"Necklaces", {"Pendant Necklace", "Pearl Strand", "Locket", "Chain Necklace"}},
    Category{"Watches", {"Chronograph Watch", "Dress Watch", "Dive Watch", "Leather-Strap Watch"}},
    Category{"Earrings", {"Hoop Earrings", "Stud Earrings", "Drop Earrings", "Huggie Earrings"}},
};
constexpr std::array kLuggage{
    Category{"Carry-On", {"Carry-On Spinner 21\"", "Underseat Bag", "Rolling Tote", "Hardside Carry-On"}},
    Category{"Checked Luggage", {"Spinner 28\"", "Upright 26\"", "Trunk", "Expandable Spinner"}},
    Category{"Travel Bags", {"Duffel", "Weekender", "Garment Bag", "Travel Backpack"}},
    Category{"Accessories", {"Packing Cubes", "Luggage Scale", "Travel Pillow", "TSA Lock Pair"}},
};
constexpr std::array kHealth{
    Category{"Vitamins", {"Multivitamin, 90 Tablets", "Vitamin D3", "Omega-3 Softgels", "Magnesium"}},
    Category{"Personal Care", {"Electric Toothbrush", "Hair Dryer", "Beard Trimmer", "Facial Cleanser"}},
    Category{"Wellness", {"Massage Gun", "Heating Pad", "Digital Scale", "Blood Pressure Monitor"}},
    Category{"First Aid", {"First Aid Kit", "Thermometer", "Compression Sleeve", "Ice Pack"}},
};
constexpr std::array kSport{
    Category{"Fitness", {"Adjustable Dumbbells", "Yoga Mat", "Resistance Bands", "Kettlebell"}},
    Category{"Cycling", {"Bike Helmet", "Bike Lights", "Cycling Gloves", "Water Bottle Cage"}},
    Category{"Camping", {"2-Person Tent", "Sleeping Bag", "Camp Stove", "Headlamp"}},
    Category{"Racquet Sports", {"Tennis Racquet", "Pickleball Paddle Set", "Badminton Set", "Ball Hopper"}},
};
constexpr std::array kWorldstock{
    Category{"Home Decor", {"Hand-Carved Mirror", "Woven Wall Hanging", "Brass Lantern", "Mosaic Lamp"}},
    Category{"Jewelry", {"Silver Filigree Earrings", "Beaded Necklace", "Amber Pendant", "Turquoise Cuff"}},
    Category{"Textiles", {"Hand-Loomed Throw", "Batik Sarong", "Kantha Quilt", "Alpaca Scarf"}},
    Category{"Ceramics", {"Tea Bowl", "Serving Platter", "Hand-Painted Vase", "Tagine"}},
};

// Names in other scripts, as fair-trade feeds carry them; placed among the
// generated rows so every department shows some.
constexpr std::array<std::string_view, 6> kWorldNames{
    "京都 Kyoto Raku Tea Bowl",  "Матрёшка Hand-Painted Nesting Dolls",
    "Ελληνικό Olive Wood Board", "हस्तनिर्मित Block-Print Tablecloth",
    "Café Crème Porcelain Set",  "Señora Alpaca Poncho"};

constexpr std::array<std::string_view, 8> kSentences{
    "Built to last with careful attention to every detail.",
    "A thoughtful gift for family and friends.",
    "Backed by a one-year limited warranty.",
    "Designed for everyday use and easy care.",
    "Customers love its clean look & solid feel.",
    "Ships in recyclable packaging.",
    "Pairs well with the rest of the collection.",
    "Made with responsibly sourced materials.",
};

// Currency counts ten-thousandths, so cents are multiplied by 100: 1999 cents is stored as 199900
// and written to CSV as 19.9900.
Value money(std::int64_t cents) {
    return Currency{cents * 100};
}

// Shop prices end in .99.
std::int64_t priceCents(Random& random, std::int64_t minCents, std::int64_t maxCents) {
    // Example: 2999 to 189999 gives 1870 whole dollars, so prices run from 29.99 (draw 0) to
    // 1898.99 (draw 1869), and maxCents itself is never reached. The range must span at least 100
    // cents, or below is called with zero.
    const auto dollars = std::size_t((maxCents - minCents) / 100);
    return (minCents / 100 + std::int64_t(random.below(dollars))) * 100 + 99;
}

std::string describe(Random& random, std::string_view name, std::string_view category, bool longText) {
    std::string text = std::string(name) + " from our " + std::string(category) + " range. ";
    // Short texts take 2 to 4 sentences. Long ones take 30, with a blank CRLF line before every
    // fifth sentence after the first, which gives six paragraphs.
    const std::size_t sentences = longText ? 30 : 2 + random.below(3);
    for (std::size_t i = 0; i < sentences; ++i) {
        if (longText && i > 0 && i % 5 == 0)
            text += "\r\n\r\n";
        text += kSentences[random.below(kSentences.size())];
        text += ' ';
    }
    // Drops the space left after the last sentence.
    text.pop_back();
    return text;
}

// The one description kept as rich text, as feeds from some vendors carry it.
constexpr std::string_view kRichDescription =
    R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red180\green0\blue0;\red0\green90\blue160;})"
    R"(\f0\fs20{\b\fs24 Norvane UltraBook 13 Pro}\par )"
    R"({\i Light enough to forget, fast enough to matter.}\par\par )"
    R"(\bullet  14-hour battery\par \bullet  16 GB memory & 1 TB SSD\par \bullet  Backlit keyboard\par\par )"
    R"({\cf1\b Save 20% this week!} {\strike Was $1,299.99}\par )"
    R"({\cf2\ul Free shipping}\ulnone  on every order. Caf\'e9 cr\'e8me finish.\par})";

struct Date {
    int year, month, day;
};

Date dateAdded(std::size_t i) {
    // Months cycle from 1 to 12 and days stay within 1 to 28, so every date exists: row 5 gives
    // 2025-06-08.
    return {2025, int(1 + i % 12), int(1 + (i * 7) % 28)};
}

// Column order fixes the row layout. In comp the short name and brand follow the SKU and push
// every later column two places right. That is why topTenTable reads name and price at 3 and 6 for
// comp and at 1 and 4 elsewhere.
std::vector<Column> departmentColumns(bool computers) {
    std::vector<Column> columns{{"Product_SKU", ColumnType::Text}};
    if (computers) {
        columns.push_back({"Product_Short_Name", ColumnType::Text});
        columns.push_back({"Brand_Name", ColumnType::Text});
    }
    columns.push_back({"Product_Name", ColumnType::Text});
    for (const Column& column :
         {Column{"Category", ColumnType::Text}, Column{"MSRP", ColumnType::Currency},
          Column{"Product_Price", ColumnType::Currency}, Column{"Short_Description", ColumnType::Memo},
          Column{"Quantity_In_Stock", ColumnType::Long}, Column{"Weight_Lbs", ColumnType::Double},
          Column{"Date_Added", ColumnType::DateTime}, Column{"Free_Shipping", ColumnType::Boolean}})
        columns.push_back(column);
    return columns;
}

// Rows cycle through the department's categories in order. Each row draws from random in a fixed
// order: noun, adjective, brand for comp, price, description, stock, weight, shipping. Reordering
// or adding a draw changes every value after it.
Table departmentTable(const Department& department, std::size_t rows, std::uint64_t skuBase, bool demo) {
    const bool computers = department.table == "comp";
    Table table{std::string(department.table), departmentColumns(computers), {}};
    Random random(skuBase);
    table.rows.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const Category& category = department.categories[i % department.categories.size()];
        const std::string_view noun = category.nouns[random.below(category.nouns.size())];
        const std::string_view adjective = random.pick(department.adjectives);
        const std::string brand(computers ? kComputerBrands[random.below(kComputerBrands.size())] : "");
        std::string name = computers ? brand + " " + std::string(noun) + " " + std::string(adjective)
                                     : std::string(adjective) + " " + std::string(noun);
        // In the demo, rows 4, 13, 22 and so on take a name from kWorldNames. The SKU base offsets
        // the index so departments start at different names.
        if (demo && i % 9 == 4)
            name = std::string(kWorldNames[(i / 9 + skuBase) % kWorldNames.size()]);
        const std::int64_t price = priceCents(random, department.minCents, department.maxCents);
        // MSRP adds a quarter of the price rounded down to whole dollars: 2999 gives 749, which
        // becomes 700, so the MSRP is 3699 cents.
        const std::int64_t msrp = price + price / 4 / 100 * 100;
        // Long descriptions go only to demo rows 3, 10, 17 and so on.
        std::string description = describe(random, name, category.name, demo && i % 7 == 3);

        // SKUs step by 13 from the table's base, so row 2 of comp is 1000026. A table stays inside
        // its 100000-wide band for up to 7693 rows.
        std::vector<Value> row{std::to_string(skuBase + i * 13)};
        if (computers) {
            row.emplace_back(brand + " " + std::string(noun));
            row.emplace_back(brand);
        }
        row.emplace_back(name);
        row.emplace_back(std::string(category.name));
        row.push_back(money(msrp));
        row.push_back(money(price));
        row.emplace_back(std::move(description));
        // Stock runs from 0 to 249.
        row.emplace_back(std::int32_t(random.below(250)));
        // Weight runs from 0.50 to 40.49 pounds.
        row.emplace_back(double(random.below(4000) + 50) / 100.0);
        const Date added = dateAdded(i);
        row.emplace_back(DateTime{catalog::dateTimeDays(added.year, added.month, added.day)});
        // Free shipping is true when the draw from 0 to 2 is 0.
        row.emplace_back(random.below(3) == 0);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The twelve department tables in page order, with the demo's sizes.
constexpr std::array<Department, 11> kDepartments{{
    {"comp", 36, 2999, 189999, kComputers, kTechAdjectives},
    {"bed_bath", 32, 999, 24999, kBedBath, kAdjectives},
    {"clothes2", 40, 1499, 19999, kClothes, kAdjectives},
    {"gift_gadget_toy", 30, 799, 12999, kGifts, kAdjectives},
    {"home", 30, 1999, 59999, kHome, kAdjectives},
    {"house", 30, 999, 39999, kHouse, kAdjectives},
    {"jewelry_watches", 30, 1999, 99999, kJewelry, kAdjectives},
    {"luggage", 30, 2499, 49999, kLuggage, kAdjectives},
    {"health", 30, 599, 29999, kHealth, kAdjectives},
    {"sport", 30, 999, 69999, kSport, kAdjectives},
    {"worldstock", 30, 999, 29999, kWorldstock, kAdjectives},
}};
constexpr std::size_t kTopTenPosition = 10; // top_10 is the eleventh page, before worldstock

std::uint64_t skuBase(std::size_t tableIndex) {
    // Bases sit 100000 apart: department 0 at 1000000, department 10 at 2000000, and brands from
    // 3000000 through indices 20 to 24.
    return 1000000 + std::uint64_t(tableIndex) * 100000;
}

// The best sellers: products of the other departments, ranked.
Table topTenTable(const std::vector<Table>& departments, std::size_t rows) {
    Table table{"top_10",
                {{"Product_SKU", ColumnType::Text},
                 {"Product_Name", ColumnType::Text},
                 {"Product_Price", ColumnType::Currency},
                 {"Sales_Rank", ColumnType::Long},
                 {"Department", ColumnType::Text}},
                {}};
    for (std::size_t i = 0; i < rows; ++i) {
        // Departments are taken in turn, and each supplies every fifth row, wrapping. With 11
        // departments, row 12 comes from bed_bath, row (12*5) % 32 = 28. Each source needs at
        // least one row.
        const Table& source = departments[i % departments.size()];
        const auto& product = source.rows[(i * 5) % source.rows.size()];
        const bool computers = source.name == "comp";
        // The cells are copied here, so changes made to department rows afterwards do not show in
        // top_10. Sales_Rank counts from 1.
        table.rows.push_back({product[0], product[computers ? 3 : 1], product[computers ? 6 : 4],
                              std::int32_t(i + 1), source.name});
    }
    return table;
}

// A vendor table: its name, the maker put before each product name, the product names to draw
// from, and the price range in cents.
struct Brand {
    std::string_view table;
    std::string_view maker;
    std::span<const std::string_view> products;
    std::int64_t minCents, maxCents;
};

constexpr std::array<std::string_view, 6> kShirts{"Non-Iron Dress Shirt", "Silk Blouse",
                                                  "Tailored Blazer",      "Pleated Trousers",
                                                  "Cashmere Cardigan",    "Pencil Skirt"};
constexpr std::array<std::string_view, 6> kSwimwear{
    "One-Piece Swimsuit", "Bikini Set", "Beach Cover-Up", "Sun Hat", "Halter Tankini", "Board Shorts"};
constexpr std::array<std::string_view, 6> kLaptops{"LifeBook Notebook", "Tablet PC",       "Ultrabook",
                                                   "Document Scanner",  "Docking Station", "Business Laptop"};
constexpr std::array<std::string_view, 6> kDellProducts{
    "Inspiring 15 Laptop with a Very Long Product Name for Small Boxes",
    "XPerience 13 Ultrabook",
    "24\" Monitor",
    "Wireless Keyboard & Mouse Combo",
    "Tower Desktop",
    "USB-C Dock"};
constexpr std::array<std::string_view, 6> kToshibaProducts{
    "Satellite Laptop",  "Portable Hard Drive 2 TB", "Tecra Business Notebook",
    "Flash Memory Card", "Canvio External Drive",    "Port Replicator"};

// Brand tables name their columns the way each vendor's feed does.
Table brandTable(const Brand& brand, std::size_t rows, std::uint64_t base, bool demo) {
    // Only woman_clothes uses the camelCase column set. The row pushes below must follow the
    // column order that each branch sets up here.
    const bool pf = brand.table == "woman_clothes";
    Table table{std::string(brand.table), {}, {}};
    if (pf) {
        table.columns = {{"sku", ColumnType::Text},
                         {"productName", ColumnType::Text},
                         {"retailPrice", ColumnType::Currency},
                         {"longProductDescription", ColumnType::Memo},
                         {"productURL", ColumnType::Text},
                         {"productImageURL", ColumnType::Text}};
    } else {
        table.columns = {{"SKU", ColumnType::Text}, {"Product_Name", ColumnType::Text}};
        if (brand.table == "dell")
            table.columns.push_back({"Manufacturer_Name", ColumnType::Text});
        if (brand.table == "toshiba")
            table.columns.push_back({"Primary_Category", ColumnType::Text});
        table.columns.push_back({brand.table == "fujitsu" ? "Price" : "Retail_Price", ColumnType::Currency});
        if (brand.table == "toshiba")
            table.columns.push_back({"Sale_Price", ColumnType::Currency});
        table.columns.push_back({"Short_Product_Description", ColumnType::Memo});
        table.columns.push_back({"Product_URL", ColumnType::Text});
        table.columns.push_back({"Product_Image_URL", ColumnType::Text});
    }
    Random random(base);
    for (std::size_t i = 0; i < rows; ++i) {
        // Brand SKUs step by 17 from the base.
        const std::string sku = std::to_string(base + i * 17);
        const std::string name = std::string(brand.maker) + " " + std::string(random.pick(brand.products));
        const std::int64_t price = priceCents(random, brand.minCents, brand.maxCents);
        // describe runs for every row, so replacing its text with RTF below leaves the draws of
        // later rows as they are.
        std::string description = describe(random, name, brand.maker, demo && i % 5 == 2);
        // In the demo, every fourth woman_clothes row from row 0 gets a short RTF description
        // naming the product.
        if (pf && demo && i % 4 == 0)
            description = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Georgia;}}\f0\fs20{\b )" + name +
                          R"(}\par {\i Wrinkle-free cotton, tailored fit.}\par Machine wash cold.\par})";
        std::vector<Value> row{sku, name};
        if (brand.table == "dell")
            row.emplace_back(std::string(brand.maker));
        if (brand.table == "toshiba")
            row.emplace_back(std::string(i % 2 ? "Storage" : "Laptops"));
        // Retail price adds a fifth of the price rounded down to whole dollars: 3999 gives 799,
        // which becomes 700, so 4699 cents. toshiba keeps the drawn price as Sale_Price.
        row.push_back(money(price + price / 5 / 100 * 100));
        if (brand.table == "toshiba")
            row.push_back(money(price));
        row.emplace_back(std::move(description));
        // The product link and photo address are both built from the SKU by productLink and
        // photoUrl.
        row.emplace_back(contract::productLink(sku));
        row.emplace_back(contract::photoUrl(sku));
        table.rows.push_back(std::move(row));
    }
    return table;
}

constexpr std::array<Brand, 5> kBrands{{
    {"woman_clothes", "Paul Frederick", kShirts, 3999, 14999},
    {"carbarela", "Carbarella", kSwimwear, 2499, 8999},
    {"fujitsu", "Fujitsu", kLaptops, 9999, 179999},
    {"dell", "Dell", kDellProducts, 2999, 149999},
    {"toshiba", "Toshiba", kToshibaProducts, 1999, 129999},
}};

std::vector<Table> makeCatalog(std::size_t departmentRows, std::size_t topRows, std::size_t brandRows,
                               bool demo) {
    std::vector<Table> departments;
    for (std::size_t i = 0; i < kDepartments.size(); ++i)
        departments.push_back(departmentTable(
            kDepartments[i], departmentRows ? departmentRows : kDepartments[i].products, skuBase(i), demo));
    // departments is kept separate so that topTenTable sees only department tables. top_10 is then
    // inserted before worldstock and the brand tables are appended, making 17 tables in all.
    std::vector<Table> tables = departments;
    tables.insert(tables.begin() + kTopTenPosition, topTenTable(departments, topRows));
    for (std::size_t i = 0; i < kBrands.size(); ++i)
        tables.push_back(brandTable(kBrands[i], brandRows, skuBase(20 + i), demo));
    return tables;
}

// Returns the first table with that name. at throws std::out_of_range for a row past the end, and
// an unknown name throws below.
std::vector<Value>& rowOf(std::vector<Table>& tables, std::string_view table, std::size_t row) {
    for (auto& t : tables)
        if (t.name == table)
            return t.rows.at(row);
    throw std::out_of_range("no demo table " + std::string(table));
}

} // namespace

std::vector<Table> demoCatalog() {
    // Zero keeps the department sizes. top_10 gets 30 rows and each brand gets 12.
    std::vector<Table> tables = makeCatalog(0, 30, 12, true);
    // A few rows the way real feeds get them wrong or odd, so the browser's
    // handling of them can be seen: rich text, a missing value, an empty one.
    rowOf(tables, "comp", 0)[1] = std::string("Norvane UltraBook 13 Pro");
    // Indices follow the comp layout: 1 is the short name, 2 the brand, 3 the name and 7 the
    // description. In bed_bath, 3 is MSRP and 5 the description.
    rowOf(tables, "comp", 0)[2] = std::string("Norvane");
    rowOf(tables, "comp", 0)[3] = std::string("Norvane UltraBook 13 Pro, 16 GB, 1 TB SSD");
    rowOf(tables, "comp", 0)[7] = std::string(kRichDescription);
    rowOf(tables, "comp", 2)[4] = Value{};           // Category NULL
    rowOf(tables, "bed_bath", 1)[5] = std::string(); // empty description
    rowOf(tables, "bed_bath", 2)[3] = Value{};       // MSRP NULL
    // This name holds ampersands and a comma, which the CSV quoting keeps inside one field.
    rowOf(tables, "house", 5)[1] = std::string("Salt & Pepper Mill Set, Brushed Steel & Walnut");
    return tables;
}

std::vector<Table> syntheticCatalog(std::size_t rows) {
    // Without demo there are no world names and no long or RTF descriptions. Every table, top_10
    // included, gets the same row count.
    return makeCatalog(rows, rows, rows, false);
}

// SKUs come in table order. std::get throws if a first cell is not text, which the generated
// tables never produce.
std::vector<std::string> productSkus(const std::vector<Table>& tables) {
    std::vector<std::string> skus;
    for (const auto& table : tables) {
        if (table.name == "top_10")
            continue; // its products belong to the other departments
        for (const auto& row : table.rows)
            skus.push_back(std::get<std::string>(row.at(0)));
    }
    return skus;
}

} // namespace brovix::demo
