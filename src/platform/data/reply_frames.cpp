/*
 * Reads a reader's reply frame by frame into a table: each frame is a one-byte tag and a four-byte
 * length, then its payload. ReplyFrames::next reads one frame head and checks its length against
 * the protocol before anything is set aside. It then dispatches on the tag and on whether the
 * columns frame has come. The order is a connect frame, then the columns once, then rows frames
 * that all append to the same RowStore. The reply ends with a closing frame whose row count must
 * match, or with an error frame kept as the refusal. Payloads arrive in pieces of at most
 * kReadPiece bytes, so memory follows the bytes that actually came.
 */
#include "platform/data/reply_frames.h"

#include "platform/data/reader_protocol.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace brovix::data {

using Kind = ReaderFailure::Kind;

// Fails without copying when fewer than `size` bytes remain, and drops what is left, so every
// later nonzero read fails too.
bool MemoryReplySource::read(char* out, std::size_t size) {
    if (size > m_bytes.size()) {
        m_bytes = {};
        return false;
    }
    std::memcpy(out, m_bytes.data(), size);
    m_bytes.remove_prefix(size);
    return true;
}

namespace {

/// Bytes set aside at a time while a frame arrives: memory grows with what
/// came, not with what a frame's length claims.
constexpr std::size_t kReadPiece = 1 << 20;

/// A frame's payload of `length` bytes, read piece by piece.
std::string receivePayload(ReplySource& in, std::uint32_t length) {
    std::string payload;
    while (payload.size() < length) {
        const std::size_t at = payload.size();
        // Example: a length of 2.5 MiB is read as pieces of 1 MiB, 1 MiB and 0.5 MiB, each resized
        // just before its read.
        const std::size_t n = std::min<std::size_t>(length - at, kReadPiece);
        payload.resize(at + n);
        if (!in.read(payload.data() + at, n))
            throw ReaderFailure(Kind::Failed, "incomplete reply");
    }
    return payload;
}

// The payload is a four-byte column count, then for each column a type byte, a four-byte name
// length and the name; each need() throws before reading past the payload's end. The rows are then
// reset to an empty store sized to the column count, which later rows frames fill.
void receiveColumns(ReplySource& in, std::uint32_t length, TableData& table) {
    const std::string payload = receivePayload(in, length);
    std::string_view p(payload);
    auto need = [&](std::size_t n) {
        if (p.size() < n)
            throw ReaderFailure(Kind::Failed, "malformed reply");
    };
    auto u8 = [](std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    need(4);
    const std::uint32_t count = wire::getU32(u8(p));
    p.remove_prefix(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        need(5);
        ColumnInfo column;
        column.type = u8(p)[0];
        const std::uint32_t nameLength = wire::getU32(u8(p) + 1);
        p.remove_prefix(5);
        need(nameLength);
        column.name.assign(p.substr(0, nameLength));
        p.remove_prefix(nameLength);
        table.columns.push_back(std::move(column));
    }
    table.rows = RowStore(table.columns.size());
}

/// The lengths of `cells` values, read piece by piece.
void receiveLengths(ReplySource& in, std::uint64_t cells, std::vector<std::uint32_t>& lengths) {
    lengths.clear();
    while (lengths.size() < cells) {
        const std::size_t at = lengths.size();
        // At most kReadPiece / 4 lengths per piece, so each read is at most kReadPiece bytes.
        const std::size_t n = std::min<std::uint64_t>(cells - at, kReadPiece / 4);
        lengths.resize(at + n);
        if (!in.read(reinterpret_cast<char*>(lengths.data() + at), n * 4))
            throw ReaderFailure(Kind::Failed, "incomplete reply");
    }
    // The lengths arrived as raw wire bytes; each is decoded in place into a host integer.
    for (std::uint32_t& len : lengths)
        len = wire::getU32(reinterpret_cast<const unsigned char*>(&len));
}

/// The values' text, `textLength` bytes, straight into the table piece by
/// piece: the cell still arriving is kept whole as the store grows.
void receiveText(ReplySource& in, std::size_t textLength, const std::vector<std::uint32_t>& lengths,
                 RowStore& rows) {
    std::size_t cell = 0;
    std::size_t cellStart = rows.textSize();
    for (std::size_t left = textLength; left > 0;) {
        const std::size_t n = std::min(left, kReadPiece);
        if (!in.read(rows.growText(n, cellStart), n))
            throw ReaderFailure(Kind::Failed, "incomplete reply");
        left -= n;
        // Steps past every cell now whole, zero-length cells included, so cellStart marks the
        // first cell still arriving. Example: lengths {3, 5} and a first piece of 4 bytes leave
        // cellStart 3 bytes on, with one byte of the second cell carried along if a new block is
        // needed.
        while (cell < lengths.size() && rows.textSize() - cellStart >= lengths[cell])
            cellStart += lengths[cell++];
    }
}

void receiveRows(ReplySource& in, std::uint32_t length, TableData& table,
                 std::vector<std::uint32_t>& lengths) {
    // The payload is a four-byte row count, one four-byte length per cell, then the cells' text
    // back to back.
    char countBytes[4];
    if (length < 4 || !in.read(countBytes, 4))
        throw ReaderFailure(Kind::Failed, "incomplete reply");
    const std::uint64_t cells =
        static_cast<std::uint64_t>(wire::getU32(reinterpret_cast<const unsigned char*>(countBytes))) *
        table.columns.size();
    // length >= 4 is known here, so length - 4 cannot wrap, and checking before the read bounds
    // the lengths buffer by the frame's size. Example: with length 20 and one row of two columns,
    // 8 bytes of lengths leave 8 bytes of text, so lengths {3, 5} pass.
    if (cells * 4 > length - 4u)
        throw ReaderFailure(Kind::Failed, "malformed reply");
    receiveLengths(in, cells, lengths);
    const std::size_t textLength = length - 4 - cells * 4;
    std::uint64_t sum = 0;
    for (const std::uint32_t len : lengths)
        sum += len;
    if (sum != textLength)
        throw ReaderFailure(Kind::Failed, "malformed reply");
    // Offsets are appended only after all the text has arrived, counted from where this frame's
    // text began.
    const std::size_t base = table.rows.textSize();
    receiveText(in, textLength, lengths, table.rows);
    table.rows.appendLengths(lengths, base);
}

} // namespace

// Exceptions from next() pass through unchanged.
ReplyEnd ReplyFrames::rest(ReplySource& in) {
    for (;;)
        if (const std::optional<ReplyEnd> end = next(in))
            return *end;
}

std::optional<ReplyEnd> ReplyFrames::next(ReplySource& in) {
    char head[5];
    // m_begun separates a source that ended before any frame from one cut between frames.
    if (!in.read(head, sizeof head))
        return m_begun ? ReplyEnd::Cut : ReplyEnd::NotBegun;
    m_begun = true;
    const char tag = head[0];
    const std::uint32_t length = wire::getU32(reinterpret_cast<const unsigned char*>(head + 1));
    if (!wire::frameLengthAllowed(tag, length))
        throw ReaderFailure(Kind::Failed, "malformed reply");
    // A connect frame counts only before the columns; after them it falls through to the final
    // throw.
    if (tag == wire::kConnected && !m_haveColumns) {
        m_connected = true;
        in.connected();
        return std::nullopt;
    }
    if (tag == wire::kColumns && !m_haveColumns) {
        receiveColumns(in, length, m_table);
        m_haveColumns = true;
        return std::nullopt;
    }
    if (tag == wire::kRows && m_haveColumns) {
        receiveRows(in, length, m_table, m_lengths);
        return std::nullopt;
    }
    // The first payload byte picks the refusal's kind, with unknown codes giving Kind::Failed; the
    // rest is its detail. A short read here ends the reply as Cut rather than throwing.
    if (tag == wire::kError && length >= 1) {
        std::string payload(length, '\0');
        if (!in.read(payload.data(), length))
            return ReplyEnd::Cut;
        std::string detail = payload.substr(1);
        switch (static_cast<wire::ReaderError>(payload[0])) {
        case wire::ReaderError::NoTable:
            m_refusal.emplace(Kind::NoTable, std::move(detail));
            break;
        case wire::ReaderError::CannotOpen:
            m_refusal.emplace(Kind::CannotOpen, std::move(detail));
            break;
        case wire::ReaderError::Damaged:
            m_refusal.emplace(Kind::Damaged, std::move(detail));
            break;
        case wire::ReaderError::Driver:
            m_refusal.emplace(Kind::Driver, std::move(detail));
            break;
        case wire::ReaderError::ConnectTimedOut:
            m_refusal.emplace(Kind::ConnectTimedOut, std::move(detail));
            break;
        default:
            m_refusal.emplace(Kind::Failed, std::move(detail));
            break;
        }
        return ReplyEnd::Whole;
    }
    if (tag == wire::kDone && m_haveColumns && length == 8) {
        char count[8];
        if (!in.read(count, sizeof count))
            return ReplyEnd::Cut;
        // The closing frame's row count must equal the rows received across all rows frames.
        if (wire::getU64(reinterpret_cast<const unsigned char*>(count)) != m_table.rows.rowCount())
            throw ReaderFailure(Kind::Failed, "malformed reply");
        return ReplyEnd::Whole;
    }
    // Reached for any other tag or a tag out of order, such as rows before columns or a second
    // columns frame.
    throw ReaderFailure(Kind::Failed, "malformed reply");
}

} // namespace brovix::data
