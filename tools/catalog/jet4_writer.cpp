/*
 * Builds a whole Jet 4 database image in memory. Options and tables are checked first, then
 * layouts are made for the catalog table and each user table and all fixed pages are reserved: the
 * header, the usage-map pages and each table's definition pages. The user rows are stored next,
 * then the catalog rows naming the containers and tables. Definitions are written last because
 * they record row counts and usage-map pointers known only once the rows are placed. checkSize
 * runs after each step that adds pages.
 */
#include "catalog/jet4_writer.h"

#include "catalog/jet4_checks.h"
#include "catalog/jet4_header.h"
#include "catalog/jet4_page.h"
#include "catalog/jet4_rows.h"
#include "catalog/jet4_table.h"
#include "catalog/jet4_text.h"
#include "catalog/jet4_values.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace brovix::catalog {

namespace {

using namespace jet4;

// The catalog table's definition page; the same number serves as its Id in its own catalog row.
constexpr std::uint32_t kSystemDefinitionPage = 2;

// Catalog rows: the containers Access keeps, and the object types and flags.
constexpr std::int32_t kRootId = 0x0F000000;
constexpr std::int32_t kTablesContainerId = 0x0F000001;
constexpr std::int32_t kDatabasesContainerId = 0x0F000002;
constexpr std::int32_t kRelationshipsContainerId = 0x0F000003;
constexpr std::int16_t kTypeTable = 1;
constexpr std::int16_t kTypeContainer = 3;
constexpr std::uint32_t kSystemObjectFlags = 0x80000002;

// The Text return after the switch is reached only for values outside the enum.
JetType jetType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return JetType::Text;
    case ColumnType::Memo:
        return JetType::Memo;
    case ColumnType::Long:
        return JetType::Long;
    case ColumnType::Double:
        return JetType::Double;
    case ColumnType::Currency:
        return JetType::Currency;
    case ColumnType::DateTime:
        return JetType::DateTime;
    case ColumnType::Boolean:
        return JetType::Boolean;
    }
    return JetType::Text;
}

TableLayout systemLayout() {
    // The column order here must match the cells catalogRow fills; LvProp is a long-value column,
    // so the catalog needs two usage maps beyond its own two.
    return makeLayout({{u"Id", JetType::Long},
                       {u"ParentId", JetType::Long},
                       {u"Name", JetType::Text},
                       {u"Type", JetType::Integer},
                       {u"DateCreate", JetType::DateTime},
                       {u"DateUpdate", JetType::DateTime},
                       {u"Flags", JetType::Long},
                       {u"LvProp", JetType::Ole}},
                      true);
}

std::vector<std::uint8_t> le(std::uint64_t bits, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return out;
}

// Builds one catalog row with its cells in systemLayout order; both date columns get the creation
// time.
std::vector<Cell> catalogRow(std::int32_t id, std::int32_t parent, std::u16string_view name,
                             std::int16_t type, double createdDays, std::uint32_t flags) {
    const auto date = le(std::bit_cast<std::uint64_t>(createdDays), 8);
    std::vector<Cell> cells(8);
    cells[0] = {true, le(static_cast<std::uint32_t>(id), 4)};
    cells[1] = {true, le(static_cast<std::uint32_t>(parent), 4)};
    cells[2] = {true, *encodeText(name, true)};
    cells[3] = {true, le(static_cast<std::uint16_t>(type), 2)};
    cells[4] = {true, date};
    cells[5] = {true, date};
    cells[6] = {true, le(flags, 4)};
    cells[7] = {false, {}}; // LvProp: no properties
    return cells;
}

// Counts the usage-map rows recordPages will add: a used and a free map per table, plus a pair per
// long-value column. The catalog gives 2 + 2 = 4.
std::size_t usageMapRows(const TableLayout& layout) {
    std::size_t rows = 2;
    for (const ColumnLayout& column : layout.columns) {
        if (isLongValue(column.type)) {
            rows += 2;
        }
    }
    return rows;
}

// Compares the page count with kMaxPages.
void checkSize(const PageStore& store) {
    if (store.size() > kMaxPages) {
        throw WriteError("the catalog would be larger than the 2 GB a Jet 4 database can be");
    }
}

// Usage-map rows all have the same size; they fill pages reserved up front.
class UsageMapPages {
public:
    // Each map row takes kUsageMapSize bytes plus a 2-byte offset slot after the data-page header,
    // and the count is capped by kMaxRowsPerPage.
    static constexpr std::size_t kRowsPerPage =
        std::min(kMaxRowsPerPage, (kPageSize - kDataPageHeaderSize) / (kUsageMapSize + 2));

    UsageMapPages(PageStore& store, std::vector<std::uint32_t> pages)
        : m_store(store), m_pages(std::move(pages)) {}

    // m_next counts rows over all pages; at() throws std::out_of_range once more rows arrive than
    // the reserved pages hold.
    std::uint32_t add(const std::vector<std::uint8_t>& map) {
        const std::uint32_t number = m_pages.at(m_next / kRowsPerPage);
        const std::size_t row = m_next % kRowsPerPage;
        ++m_next;
        Page& page = m_store.at(number);
        page[0] = kPageData;
        page[1] = 0x01;
        // Rows grow downward from the end of the page: row 0 ends at kPageSize and row 2 starts at
        // kPageSize - 3*kUsageMapSize.
        const std::size_t offset = kPageSize - kUsageMapSize * (row + 1);
        std::memcpy(page.data() + offset, map.data(), map.size());
        put16(page, kDataPageHeaderSize + 2 * row, static_cast<std::uint16_t>(offset));
        // The page header is rewritten on each add, so the row count and the free space at offset
        // 2 always describe the rows placed so far. Free space is the gap from the end of the slot
        // table to the lowest row.
        put16(page, kRowCountOffset, static_cast<std::uint16_t>(row + 1));
        put16(page, 2, static_cast<std::uint16_t>(offset - (kDataPageHeaderSize + 2 * (row + 1))));
        return pageRow(number, static_cast<std::uint32_t>(row));
    }

private:
    PageStore& m_store;
    std::vector<std::uint32_t> m_pages;
    std::size_t m_next = 0;
};

// Records where a table's rows went: the maps of its data pages and of the
// long-value pages of each Memo/OLE column.
void recordPages(TableLayout& layout, const TableRows& rows, UsageMapPages& maps, PageStore& store) {
    layout.rowCount = rows.rowCount();
    layout.usedPages = maps.add(buildUsageMap(rows.dataPages(), store));
    layout.freePages = maps.add(buildUsageMap({}, store));
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        if (!isLongValue(layout.columns[c].type)) {
            continue;
        }
        LongValueMaps lv;
        lv.column = layout.columns[c].number;
        lv.usedPages = maps.add(buildUsageMap(rows.longValuePages(c), store));
        lv.freePages = maps.add(buildUsageMap({}, store));
        layout.longValueMaps.push_back(lv);
    }
}

} // namespace

std::vector<std::byte> buildDatabase(const std::vector<Table>& tables, const DatabaseOptions& options) {
    // Validation comes first so nothing is allocated for bad input. names[t][0] is the table's
    // name and names[t][c + 1] the name of column c.
    const std::u16string password = checkPassword(options.password);
    checkCreationDate(options.createdDays);
    const auto names = checkTables(tables);

    TableLayout system = systemLayout();
    std::vector<TableLayout> layouts;
    layouts.reserve(tables.size());
    std::size_t mapRows = usageMapRows(system);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        std::vector<std::pair<std::u16string, JetType>> columns;
        for (std::size_t c = 0; c < tables[t].columns.size(); ++c) {
            columns.emplace_back(names[t][c + 1], jetType(tables[t].columns[c].type));
        }
        layouts.push_back(makeLayout(std::move(columns), false));
        mapRows += usageMapRows(layouts.back());
    }

    // Page 0 is the header, page 2 the catalog's definition; the usage maps
    // take page 1 and the pages after 2 that they need.
    PageStore store;
    store.allocate();
    std::vector<std::uint32_t> mapPages{store.allocate()};
    store.allocate();
    // Rounds up, so 10 map rows at 4 per page need 3 pages; page 1 is already one of them.
    const std::size_t mapPageCount =
        (mapRows + UsageMapPages::kRowsPerPage - 1) / UsageMapPages::kRowsPerPage;
    while (mapPages.size() < mapPageCount) {
        mapPages.push_back(store.allocate());
    }
    std::vector<std::vector<std::uint32_t>> definitionPages(layouts.size());
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        // A copy with empty long-value map entries, so the serialized size, and with it the number
        // of definition pages reserved now, matches the definition written at the end.
        TableLayout sized = layouts[t];
        for (const ColumnLayout& column : sized.columns) {
            if (isLongValue(column.type)) {
                sized.longValueMaps.push_back({});
            }
        }
        const std::size_t count = definitionPageCount(serializeDefinition(sized).size());
        for (std::size_t i = 0; i < count; ++i) {
            definitionPages[t].push_back(store.allocate());
        }
    }
    checkSize(store);

    UsageMapPages maps(store, mapPages);
    // Held by unique_ptr so each TableRows keeps its address while the vector grows; each must
    // live until recordPages reads it.
    std::vector<std::unique_ptr<TableRows>> tableRows;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        tableRows.push_back(std::make_unique<TableRows>(store, layouts[t], definitionPages[t].front()));
        storeTableRows(tables[t], layouts[t], *tableRows.back());
        checkSize(store);
    }

    // The catalog's rows are stored after every user table's rows.
    TableRows catalog(store, system, kSystemDefinitionPage);
    const double created = options.createdDays;
    catalog.addRow(catalogRow(kTablesContainerId, kRootId, u"Tables", kTypeContainer, created, 0));
    catalog.addRow(catalogRow(kDatabasesContainerId, kRootId, u"Databases", kTypeContainer, created, 0));
    catalog.addRow(
        catalogRow(kRelationshipsContainerId, kRootId, u"Relationships", kTypeContainer, created, 0));
    catalog.addRow(catalogRow(kSystemDefinitionPage, kTablesContainerId, u"MSysObjects", kTypeTable, created,
                              kSystemObjectFlags));
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // A user table's catalog Id is its first definition page number.
        catalog.addRow(catalogRow(static_cast<std::int32_t>(definitionPages[t].front()), kTablesContainerId,
                                  names[t][0], kTypeTable, created, 0));
    }

    // The catalog's maps are added before the user tables' maps, so they take the first rows of
    // page 1.
    recordPages(system, catalog, maps, store);
    writeDefinitionPages(store, std::vector<std::uint32_t>{kSystemDefinitionPage},
                         serializeDefinition(system));
    for (std::size_t t = 0; t < tables.size(); ++t) {
        recordPages(layouts[t], *tableRows[t], maps, store);
        writeDefinitionPages(store, definitionPages[t], serializeDefinition(layouts[t]));
    }
    checkSize(store);
    // Fills page 0, which was reserved first and left untouched until now.
    store.at(0) = buildHeaderPage(password, options.createdDays);
    return store.image();
}

} // namespace brovix::catalog
