/*
 * Builds the Qt Test data rows for the catalog writer's tests, so it must run inside a _data
 * function. addRoundTripCases adds sets of tables, with an optional password, that are meant to be
 * written and read back; each builder in the anonymous namespace makes one such set aimed at a
 * limit or an awkward value. addRejectCases adds inputs that must fail, each with fragments of the
 * expected message. repeat and numberedMemo make strings of a chosen size for both lists.
 */
#include "tools/catalog/jet4_writer_cases.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <limits>

namespace brovix::catalog::test {

namespace {

// These helpers pin the variant alternative to std::string and std::int32_t, so literals in the
// row lists cannot pick another one.
Value text(std::string s) {
    return Value{std::move(s)};
}
Value number(std::int32_t n) {
    return Value{n};
}

// Dates stay below day 1 000 000 (year 4637): libmdb prints nothing sensible past that.
Tables allTypes() {
    // One column of each type, so every row exercises all seven encodings at once.
    Table table{"All Types",
                {{"Name", ColumnType::Text},
                 {"Notes", ColumnType::Memo},
                 {"Count", ColumnType::Long},
                 {"Ratio", ColumnType::Double},
                 {"Price", ColumnType::Currency},
                 {"Added", ColumnType::DateTime},
                 {"In Stock", ColumnType::Boolean}},
                {}};
    // Rows cover ordinary values, NULL in every column but the Yes/No one, the int32 minimum and
    // maximum, the largest int64 currency, and dates at day 0, day 1 and far in the future.
    table.rows = {
        {text("Widget"), text("short note"), number(42), Value{0.1}, Value{Currency{199900}},
         Value{DateTime{46023.5}}, Value{true}},
        {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
         std::monostate{}, Value{false}},
        {text("Extremes"), text(""), number(std::numeric_limits<std::int32_t>::min()), Value{-1.5e300},
         Value{Currency{-5}}, Value{DateTime{0.0}}, Value{true}},
        {text("More"), text("x"), number(std::numeric_limits<std::int32_t>::max()), Value{3.141592653589793},
         Value{Currency{std::numeric_limits<std::int64_t>::max()}}, Value{DateTime{401768.75}}, Value{false}},
        {text("Zeroes"), text("0"), number(0), Value{0.0}, Value{Currency{0}}, Value{DateTime{36526.25}},
         Value{true}},
        {text("Negative money"), text("y"), number(-1), Value{-0.0001}, Value{Currency{-123456789}},
         Value{DateTime{1.0}}, Value{false}},
    };
    return {table};
}

Tables unicodeText() {
    Table table{"Unicode", {{"Label", ColumnType::Text}, {"Body", ColumnType::Memo}}, {}};
    // Each sample goes into both the Text and the Memo column, so both storage paths see the same
    // string.
    const char* samples[] = {
        "café",
        "Grüße, Müller",
        "price: 9,99 €",
        "中文",
        "Ā",             // low byte 00: kept as UTF-16
        "aĀb€c",         // mixed: not compressible
        "Ѐ and ĀĀĀ",     // U+0400, U+0100
        "emoji 😀 and 𝄞", // surrogate pairs
        "\"quoted\", with comma\nand a line break",
        "tab\there",
        "\xEF\xBB\xBF",
        "starts with a byte-order mark",
        "mostly ascii with one 中 in the middle of a longer sentence",
    };
    for (const char* s : samples) {
        table.rows.push_back({text(s), text(s)});
    }
    return {table};
}

Tables nullAndEmpty() {
    Table table{
        "Nulls", {{"Text", ColumnType::Text}, {"Memo", ColumnType::Memo}, {"Id", ColumnType::Long}}, {}};
    // Every pairing of "" and NULL per column; exportText prints both alike, so only readerJson
    // can tell them apart.
    table.rows = {
        {text(""), text(""), number(1)},
        {std::monostate{}, std::monostate{}, number(2)},
        {text(""), std::monostate{}, std::monostate{}},
        {std::monostate{}, text(""), number(4)},
    };
    return {table};
}

Tables longText() {
    Table table{"Long Text", {{"Value", ColumnType::Text}}, {}};
    // Each row is 255 characters but a different byte size: 255 bytes of 'a', 510 of é or Ā, 765
    // of €.
    table.rows = {
        {text(repeat("a", 255))}, {text(repeat("é", 255))},       {text(repeat("Ā", 255))},
        {text(repeat("€", 255))}, {text(repeat("😀", 127) + "!")}, // 255 UTF-16 units
    };
    return {table};
}

Tables memos() {
    Table table{"Memos", {{"Size", ColumnType::Text}, {"Body", ColumnType::Memo}}, {}};
    // Sizes grow from 30 bytes to 200 KB; 200 × 1024 = 204800 bytes exceeds the 199999 that
    // exportText keeps, and the "after" row checks that the row following it is intact.
    table.rows = {
        {text("30 B"), text(repeat("a", 30))},
        {text("100 B"), text(numberedMemo(100))},
        {text("2000 CJK"), text(repeat("中文", 1000))},
        {text("5 KB"), text(numberedMemo(5 * 1024))},
        {text("5 KB non-ASCII"), text(repeat("é€中", 600))},
        {text("200 KB"), text(numberedMemo(200 * 1024))},
        {text("after"), text("still here")},
    };
    return {table};
}

Tables manyRows() {
    Table table{"Products",
                {{"Id", ColumnType::Long},
                 {"Name", ColumnType::Text},
                 {"Price", ColumnType::Currency},
                 {"Active", ColumnType::Boolean}},
                {}};
    // Prices step by 125 ten-thousandths, e.g. i = 8 gives "0.1000"; every third row is active.
    for (std::int32_t i = 0; i < 20000; ++i) {
        table.rows.push_back({number(i), text("Product " + std::to_string(i)),
                              Value{Currency{std::int64_t{i} * 125}}, Value{i % 3 == 0}});
    }
    return {table};
}

Tables tinyRows() {
    // Rows of a few bytes: the 255-rows-a-page limit fills pages, not space.
    Table table{"Flags", {{"Set", ColumnType::Boolean}}, {}};
    for (int i = 0; i < 1000; ++i) {
        // i % 7 == 0 holds for 143 of the 1000 rows.
        table.rows.push_back({Value{i % 7 == 0}});
    }
    return {table};
}

Tables names() {
    // The 64-character name sits exactly at the limit that "column name over 64" breaks; the
    // second table differs from the first by more than case, so the duplicate rule does not apply.
    Table table{"Product List of the Month",
                {{"Unit Price", ColumnType::Currency},
                 {"SKU", ColumnType::Text},
                 {"mixedCase Name", ColumnType::Text},
                 {"Ünïcödé Nämé", ColumnType::Long},
                 {"inner  two  blanks", ColumnType::Text},
                 {std::string(64, 'L'), ColumnType::Long},
                 // mdb-export does not quote its header: no comma here
                 {"#1 (special) $%&'=?;", ColumnType::Text}},
                {}};
    table.rows.push_back(
        {Value{Currency{10000}}, text("A-1"), text("x"), number(3), text("y"), number(64), text("z")});
    Table lower{
        "product list", {{"sku", ColumnType::Text}}, {{text("second table, differs in more than case")}}};
    return {table, lower};
}

Tables emptyTable() {
    // A table with no rows followed by one with a row, so the table after an empty one is checked
    // too.
    return {{"Empty", {{"Id", ColumnType::Long}, {"Name", ColumnType::Text}, {"Body", ColumnType::Memo}}, {}},
            {"After Empty", {{"Id", ColumnType::Long}}, {{number(1)}}}};
}

Tables manyTables() {
    const char* departments[] = {
        "Computers",         "Bed And Bath", "Clothes",     "Gift And Toy", "Home Appliance", "House",
        "Jewelry And Watch", "Luggage",      "Health",      "Sport",        "Top 10",         "Worldstock",
        "Brand One",         "Brand Two",    "Brand Three", "Brand Four",   "Brand Five"};
    Tables tables;
    int n = 0;
    for (const char* name : departments) {
        Table table{name,
                    {{"Name", ColumnType::Text},
                     {"Category", ColumnType::Text},
                     {"Price", ColumnType::Currency},
                     {"Description", ColumnType::Memo}},
                    {}};
        // Table k gets 5 + k rows, 5 for the first and 21 for the seventeenth; row i has a price
        // of i + 0.99, e.g. "0.9900" for i = 0, and a description of i × 10 copies of "desc ",
        // empty in row 0.
        for (int i = 0; i < 5 + n; ++i) {
            table.rows.push_back({text(std::string(name) + " item " + std::to_string(i)), text("cat"),
                                  Value{Currency{std::int64_t{i} * 10000 + 9900}},
                                  text(repeat("desc ", std::size_t(i) * 10))});
        }
        tables.push_back(std::move(table));
        ++n;
    }
    return tables;
}

Tables manyColumns() {
    // 255 columns with 64-character names: the definition spans several pages.
    Table table{"Wide", {}, {}};
    std::vector<Value> row;
    for (int c = 0; c < 255; ++c) {
        // "Column 0 " is padded with 'n' to 64 characters; even columns are Long and odd ones
        // Text, and both rows are identical.
        std::string name = "Column " + std::to_string(c) + " ";
        name.resize(64, 'n');
        table.columns.push_back({name, c % 2 == 0 ? ColumnType::Long : ColumnType::Text});
        row.push_back(c % 2 == 0 ? number(c) : text("v" + std::to_string(c)));
    }
    table.rows = {row, row};
    return {table};
}

// The two-column table, Name as Text and Price as Currency, that most reject cases start from.
Table simple(std::string name = "Products") {
    return {std::move(name), {{"Name", ColumnType::Text}, {"Price", ColumnType::Currency}}, {}};
}

} // namespace

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    // Repeats bytes, not characters; times 0 gives an empty string.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

std::string numberedMemo(std::size_t size) {
    std::string out;
    // Appends <0><1><2>... until the size is reached, then cuts to exactly that size: size 5 gives
    // "<0><1". The counters make each part of a long memo distinct, so a chunk out of place shows
    // in the comparison.
    for (std::size_t i = 0; out.size() < size; ++i) {
        out += "<" + std::to_string(i) + ">";
    }
    out.resize(size);
    return out;
}

void addRoundTripCases() {
    // These column names must match the ones the round-trip test fetches.
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<QString>("password");
    QTest::newRow("all column types") << allTypes() << QString();
    QTest::newRow("non-ASCII text") << unicodeText() << QString();
    QTest::newRow("NULL and empty text") << nullAndEmpty() << QString();
    QTest::newRow("255-character text") << longText() << QString();
    QTest::newRow("memos inline, in one row, in chains") << memos() << QString();
    QTest::newRow("20 000 rows") << manyRows() << QString();
    QTest::newRow("255 rows a page") << tinyRows() << QString();
    QTest::newRow("names with blanks and mixed case") << names() << QString();
    QTest::newRow("empty table") << emptyTable() << QString();
    // Only this case sets a password; every other one passes an empty string.
    QTest::newRow("17 tables with a password") << manyTables() << QStringLiteral("dumelo58");
    QTest::newRow("255 columns") << manyColumns() << QString();
}

void addRejectCases() {
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("message");
    // Wraps rows in the simple Products table, whose two columns are Name and Price.
    const auto withRows = [](std::vector<std::vector<Value>> rows) {
        Table table = simple();
        table.rows = std::move(rows);
        return Tables{table};
    };
    // Puts the name under test second, which is why these messages name column 2.
    const auto namedColumn = [](std::string name) {
        return Tables{{"Products", {{"Id", ColumnType::Long}, {std::move(name), ColumnType::Text}}, {}}};
    };
    const QString none;
    using L = QStringList;

    QTest::newRow("empty table name") << Tables{simple("")} << none << L{"table 1", "is empty"};
    QTest::newRow("table name over 64")
        << Tables{simple(std::string(65, 't'))} << none << L{"longer than 64"};
    // Names equal apart from case clash, for non-ASCII letters as well as ASCII.
    QTest::newRow("duplicate table names") << Tables{simple("Products"), simple("PRODUCTS")} << none
                                           << L{"\"PRODUCTS\"", "\"Products\"", "ignoring case"};
    QTest::newRow("duplicate non-ASCII names")
        << Tables{simple("Prïce Liste"), simple("PRÏCE LISTE")} << none << L{"ignoring case"};
    QTest::newRow("system table name") << Tables{simple("msysobjects")} << none << L{"MSysObjects"};
    QTest::newRow("name with a period") << Tables{simple("Prices.old")} << none << L{"'.'"};
    QTest::newRow("name with brackets") << namedColumn("Price [EUR]") << none << L{"column 2", "'['"};
    QTest::newRow("leading blank") << Tables{simple(" Products")} << none << L{"begins with a blank"};
    QTest::newRow("control character") << namedColumn("Line\nBreak") << none << L{"control character"};
    QTest::newRow("invalid UTF-8 name")
        << namedColumn("bad \xC3") << none << L{"column 2", "not valid UTF-8"};
    QTest::newRow("empty column name")
        << namedColumn("") << none << L{"\"Products\"", "column 2", "is empty"};
    QTest::newRow("column name over 64") << namedColumn(std::string(65, 'c')) << none << L{"longer than 64"};
    QTest::newRow("duplicate column names")
        << Tables{{"T", {{"Price", ColumnType::Long}, {"price", ColumnType::Text}}, {}}} << none
        << L{"\"T\"", "column 2", "\"price\"", "\"Price\""};
    QTest::newRow("no columns") << Tables{{"T", {}, {}}} << none << L{"\"T\"", "no columns"};
    Table wide{"Wide", {}, {}};
    // One column over the 255 that the round-trip case "255 columns" still accepts.
    for (int c = 0; c < 256; ++c) {
        wide.columns.push_back({"C" + std::to_string(c), ColumnType::Long});
    }
    QTest::newRow("256 columns") << Tables{wide} << none << L{"256 columns", "255"};

    // The second row holds one value, so the message names row 2.
    QTest::newRow("too few values") << withRows({{text("a"), Value{Currency{1}}}, {text("b")}}) << none
                                    << L{"\"Products\", row 2", "1 values for 2 columns"};
    QTest::newRow("too many values") << withRows({{text("a"), Value{Currency{1}}, number(3)}}) << none
                                     << L{"row 1", "3 values for 2 columns"};
    QTest::newRow("number in a Text column") << withRows({{number(5), Value{Currency{1}}}}) << none
                                             << L{"row 1, column \"Name\"", "expected a Text value"};
    QTest::newRow("double in a Currency column")
        << withRows({{text("a"), Value{19.99}}}) << none
        << L{"column \"Price\"", "expected a Currency value, got a Double"};
    QTest::newRow("long in a Double column")
        << Tables{{"T", {{"D", ColumnType::Double}}, {{number(1)}}}} << none << L{"expected a Double value"};
    QTest::newRow("NULL in a Yes/No column")
        << Tables{{"T", {{"Flag", ColumnType::Boolean}}, {{std::monostate{}}}}} << none
        << L{"column \"Flag\"", "cannot be NULL"};
    QTest::newRow("invalid UTF-8 text")
        << withRows({{text("ok"), Value{Currency{1}}}, {text("bad \xFF"), std::monostate{}}}) << none
        << L{"\"Products\", row 2, column \"Name\"", "not valid UTF-8"};
    QTest::newRow("overlong UTF-8") << withRows({{text("\xC0\xAF"), std::monostate{}}}) << none
                                    << L{"not valid UTF-8"};
    QTest::newRow("encoded surrogate")
        << withRows({{text("\xED\xA0\x80"), std::monostate{}}}) << none << L{"not valid UTF-8"};
    // The limit counts UTF-16 units: 128 emoji are 128 characters but 256 units, one past 255.
    QTest::newRow("text of 256 characters")
        << withRows({{text(repeat("a", 256)), std::monostate{}}}) << none << L{"256 characters", "255"};
    QTest::newRow("text of 128 emoji")
        << withRows({{text(repeat("😀", 128)), std::monostate{}}}) << none << L{"256 characters"};
    // Nine columns of 255 "Ā", two bytes each, make 4590 bytes, more than the 4080 the message
    // names.
    Table bigRow{"Big", {}, {}};
    std::vector<Value> values;
    for (int c = 0; c < 9; ++c) {
        bigRow.columns.push_back({"T" + std::to_string(c), ColumnType::Text});
        values.push_back(text(repeat("Ā", 255)));
    }
    bigRow.rows.push_back(values);
    QTest::newRow("row larger than a page") << Tables{bigRow} << none << L{"\"Big\", row 1", "4080"};
    QTest::newRow("infinite double") << Tables{{"T",
                                                {{"D", ColumnType::Double}},
                                                {{Value{std::numeric_limits<double>::infinity()}}}}}
                                     << none << L{"finite"};
    // Day 2958466 lies past the end of year 9999.
    QTest::newRow("date after 9999") << Tables{{"T",
                                                {{"When", ColumnType::DateTime}},
                                                {{Value{DateTime{2958466.0}}}}}}
                                     << none << L{"9999"};
    // A byte-order mark alone is a round-trip sample, and so is U+0100 alone; only the two
    // together are rejected.
    QTest::newRow("byte-order mark before U+0100") << withRows({{text("\xEF\xBB\xBF"
                                                                      "Ā"),
                                                                 std::monostate{}}})
                                                   << none << L{"U+FEFF"};
    // 21 characters, one over the 20 the message names.
    QTest::newRow("password over 20 characters")
        << Tables{simple()} << QStringLiteral("abcdefghijklmnopqrstu") << L{"password", "20"};
}

} // namespace brovix::catalog::test
