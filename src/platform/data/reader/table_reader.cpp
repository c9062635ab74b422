#include "platform/data/reader/table_reader.h"

#include "common/text.h"
#include "platform/data/reader/long_value_pages.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/text_decode.h"
#include "platform/data/value_format.h"

// glib first: libmdb's header uses its types without including it.
#include <algorithm>
#include <bit>
#include <cstring>
#include <glib.h>
#include <mdbtools.h>
#include <memory>
#include <span>
#include <vector>

namespace brovix::data::reader {
namespace {

static_assert(std::endian::native == std::endian::little, "values are read from little-endian pages");

constexpr std::size_t kMemoOverhead = 12;

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

template <typename T> T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

/// Turns the current row of a table into text values.
class RowConverter {
public:
    RowConverter(MdbHandle* mdb, const std::string& path)
        : m_mdb(mdb), m_jet3(IS_JET3(mdb)), m_pageSize(mdb->fmt->pg_size),
          m_pages(path, static_cast<std::size_t>(mdb->fmt->pg_size), mdb->fmt->row_count_offset) {}

    void append(MdbColumn* col, std::string& out) {
        const int type = col->col_type;
        if (type == MDB_BOOL) {
            // libmdb keeps a Yes/No value in the null bit: "null" means No.
            out += formatBoolean(col->cur_value_len == 0);
            return;
        }
        const int start = col->cur_value_start;
        const int len = col->cur_value_len;
        if (len <= 0 || start < 0 ||
            static_cast<std::size_t>(start) + static_cast<std::size_t>(len) >
                static_cast<std::size_t>(m_pageSize))
            return; // NULL, or a value outside the page of a damaged row
        const unsigned char* p = m_mdb->pg_buf + start;
        const auto size = static_cast<std::size_t>(len);
        auto fits = [&](std::size_t need) { return size >= need; };
        switch (type) {
        case MDB_TEXT:
            appendText({p, size}, out);
            break;
        case MDB_MEMO:
            appendMemo(p, size, out);
            break;
        case MDB_BYTE:
            if (fits(1))
                out += formatInteger(p[0]);
            break;
        case MDB_INT:
            if (fits(2))
                out += formatInteger(load<std::int16_t>(p));
            break;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            if (fits(4))
                out += formatInteger(load<std::int32_t>(p));
            break;
        case MDB_MONEY:
            if (fits(8))
                out += formatCurrencyPlain(load<std::int64_t>(p));
            break;
        case MDB_FLOAT:
            if (fits(4))
                out += formatSingle(load<float>(p));
            break;
        case MDB_DOUBLE:
            if (fits(8))
                out += formatDouble(load<double>(p));
            break;
        case MDB_DATETIME:
            if (fits(8))
                out += formatDateTime(load<double>(p));
            break;
        case MDB_NUMERIC:
            if (fits(17))
                appendOwned(mdb_numeric_to_string(m_mdb, start, col->col_scale, col->col_prec), out);
            break;
        case MDB_REPID:
            if (fits(16))
                appendOwned(mdb_col_to_string(m_mdb, m_mdb->pg_buf, start, type, len), out);
            break;
        default:
            // Binary and OLE objects have no text form: they read as empty text.
            break;
        }
    }

private:
    void appendText(std::span<const unsigned char> raw, std::string& out) const {
        if (m_jet3)
            appendCp1252Text(raw, out);
        else
            appendJet4Text(raw, out);
    }

    static void appendOwned(char* text, std::string& out) {
        if (text) {
            out += text;
            g_free(text);
        }
    }

    /// A Memo's 12-byte field: the length with two flag bits, then where the
    /// text is: in the row itself, in one long-value row, or in a chain of
    /// long-value rows each starting with the address of the next.
    void appendMemo(const unsigned char* field, std::size_t size, std::string& out) {
        if (size < kMemoOverhead)
            return;
        const auto header = load<std::uint32_t>(field);
        const std::size_t length = header & 0x3FFFFFFF;
        m_raw.clear();
        if (header & 0x80000000u) {
            m_raw.assign(field + kMemoOverhead, field + size);
        } else if (header & 0x40000000u) {
            std::span<const unsigned char> row;
            if (!longValueRow(load<std::int32_t>(field + 4), row))
                return;
            m_raw.assign(row.begin(),
                         row.begin() + static_cast<std::ptrdiff_t>(std::min(row.size(), length)));
        } else {
            std::int32_t next = load<std::int32_t>(field + 4);
            // A damaged chain may loop: never read more than the stated
            // length, nor a row twice.
            std::vector<std::int32_t> seen;
            while (next != 0 && m_raw.size() < length &&
                   std::find(seen.begin(), seen.end(), next) == seen.end()) {
                seen.push_back(next);
                std::span<const unsigned char> row;
                if (!longValueRow(next, row) || row.size() < 4)
                    break;
                next = load<std::int32_t>(row.data());
                const std::size_t take = std::min(row.size() - 4, length - m_raw.size());
                m_raw.insert(m_raw.end(), row.begin() + 4,
                             row.begin() + 4 + static_cast<std::ptrdiff_t>(take));
            }
        }
        appendText(m_raw, out);
    }

    /// The long-value row `pointer` names, within the page read for it;
    /// false when it cannot be read or is said to lie outside that page (a
    /// damaged file), whose neighbouring memory is never read as a value.
    bool longValueRow(std::int32_t pointer, std::span<const unsigned char>& row) {
        // Pages of a file with a database key are enciphered: libmdb
        // deciphers them as it reads.
        if (m_mdb->f->db_key == 0 && m_pages.usable())
            return m_pages.row(pointer, row);
        void* buf = nullptr;
        int offset = 0;
        std::size_t rowLength = 0;
        if (mdb_find_pg_row(m_mdb, pointer, &buf, &offset, &rowLength) != 0 || !buf || offset < 0 ||
            offset > m_pageSize || rowLength > static_cast<std::size_t>(m_pageSize - offset))
            return false;
        row = {static_cast<const unsigned char*>(buf) + offset, rowLength};
        return true;
    }

    MdbHandle* m_mdb;
    bool m_jet3;
    ssize_t m_pageSize;
    LongValuePages m_pages;
    std::vector<unsigned char> m_raw;
};

MdbCatalogEntry* findTable(MdbHandle* mdb, const std::string& name) {
    MdbCatalogEntry* folded = nullptr;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        if (name == entry->object_name)
            return entry;
        if (!folded && text::equalsIgnoreCaseUtf8(entry->object_name, name))
            folded = entry;
    }
    return folded;
}

} // namespace

bool sendTable(int fd, const std::string& path, const std::string& tableName, std::uint64_t maxRows) {
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb)
        return wire::sendError(fd, wire::ReaderError::CannotOpen, {});
    // Only consulted for types read through libmdb's own conversions.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return wire::sendError(fd, wire::ReaderError::Damaged, "the list of tables cannot be read");
    MdbCatalogEntry* entry = findTable(mdb.get(), tableName);
    if (!entry)
        return wire::sendError(fd, wire::ReaderError::NoTable, {});
    std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()) || !table->columns)
        return wire::sendError(fd, wire::ReaderError::Damaged, "the table's definition cannot be read");
    mdb_rewind_table(table.get());

    const unsigned columnCount = table->num_cols;
    std::vector<MdbColumn*> columns(columnCount);
    std::string header;
    wire::putU32(header, columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        wire::putU8(header, static_cast<std::uint8_t>(columns[i]->col_type));
        wire::putString(header, columns[i]->name);
    }
    if (!wire::writeFrame(fd, wire::kColumns, header))
        return false;

    RowConverter converter(mdb.get(), path);
    wire::RowBatches rows(fd);
    while ((maxRows == 0 || rows.rows() < maxRows) && mdb_fetch_row(table.get())) {
        for (MdbColumn* col : columns) {
            const std::size_t start = rows.text().size();
            converter.append(col, rows.text());
            rows.endValue(start);
        }
        if (!rows.endRow())
            return false;
    }
    return rows.finish();
}

} // namespace brovix::data::reader
