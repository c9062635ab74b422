// The data set's side of a reply, through the real client and a process that
// sends the reply (reply_pump). The first byte chooses:
// - even: the rest is the reply as it comes, any bytes. The client must give
//   a table or refuse with ReaderFailure; a crash, a hang or an unbounded
//   allocation is a fault.
// - odd: the rest describes a table (below), which is written with the
//   readers' own frame writers and must come back exactly.
// Either way, the reply read frame by frame as the read-ahead takes it, then
// the rest at once, must end exactly as the reply read at once.
#include "common/unique_fd.h"
#include "fuzz/fuzz_support.h"
#include "platform/data/reader_client.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/reply_frames.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wire = brovix::data::wire;
using brovix::fuzz::check;

namespace {

struct Described {
    std::vector<brovix::data::ColumnInfo> columns;
    std::vector<std::string> values; ///< row by row
};

/// Byte 0: column count (mod 16); per column a type byte, a name length byte
/// and the name; then values, each a length byte and its bytes, as long as
/// bytes last, cut to whole rows.
Described describe(std::string_view in) {
    Described table;
    auto take = [&](std::size_t n) {
        const std::string_view part = in.substr(0, n);
        in.remove_prefix(part.size());
        return part;
    };
    auto takeByte = [&]() -> int { return in.empty() ? -1 : static_cast<unsigned char>(take(1)[0]); };
    const int count = takeByte();
    for (int i = 0; i < (count < 0 ? 0 : count % 16); ++i) {
        brovix::data::ColumnInfo column;
        column.type = static_cast<std::uint8_t>(std::max(takeByte(), 0));
        column.name = take(static_cast<std::size_t>(std::max(takeByte(), 0)));
        table.columns.push_back(std::move(column));
    }
    while (!in.empty() && !table.columns.empty()) {
        const int length = takeByte();
        table.values.emplace_back(take(static_cast<std::size_t>(length)));
    }
    if (!table.columns.empty())
        table.values.resize(table.values.size() / table.columns.size() * table.columns.size());
    return table;
}

void writeReply(const std::filesystem::path& file, const Described& table) {
    const brovix::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    check(fd.valid(), "cannot write the reply");
    std::string head;
    wire::putU32(head, static_cast<std::uint32_t>(table.columns.size()));
    for (const auto& column : table.columns) {
        wire::putU8(head, column.type);
        wire::putString(head, column.name);
    }
    check(wire::writeFrame(fd.get(), wire::kColumns, head), "write");
    wire::RowBatches rows(fd.get());
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        const std::size_t start = rows.text().size();
        rows.text() += table.values[i];
        rows.endValue(start);
        if ((i + 1) % table.columns.size() == 0)
            check(rows.endRow(), "write");
    }
    check(rows.finish(), "write");
}

/// How a reply ended, as text that compares: the failure, or the refusal,
/// or every value.
std::string outcome(std::string_view reply, bool aheadFrameByFrame) {
    namespace data = brovix::data;
    data::ReplyFrames frames;
    try {
        while (aheadFrameByFrame && reply.size() >= 5) {
            const char tag = reply[0];
            const std::uint32_t length =
                wire::getU32(reinterpret_cast<const unsigned char*>(reply.data() + 1));
            if (!wire::frameLengthAllowed(tag, length) || reply.size() - 5 < length || tag == wire::kDone ||
                tag == wire::kError)
                break;
            data::MemoryReplySource frame(reply.substr(0, 5 + length));
            check(!frames.next(frame).has_value(), "a whole frame ended the reply");
            reply.remove_prefix(5 + length);
        }
        data::MemoryReplySource rest(reply);
        std::string text = "end " + std::to_string(static_cast<int>(frames.rest(rest)));
        if (frames.refusal())
            return text + " refused " + frames.refusal()->what();
        const data::RowStore& rows = frames.table().rows;
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            for (std::size_t c = 0; c < rows.columnCount(); ++c)
                text.append(" ").append(rows.text(r, c));
        return text;
    } catch (const data::ReaderFailure& failure) {
        return std::string("failed ") + failure.what();
    }
}

void checkReadAheadFrames(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(outcome(reply, true) == outcome(reply, false), "a reply read ahead ends otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::filesystem::path file = brovix::fuzz::ScratchDir::path() / "reply";
    const std::string_view rest = brovix::fuzz::asText(data + 1, size - 1);
    const bool roundTrip = data[0] & 1;
    Described expected;
    if (roundTrip) {
        expected = describe(rest);
        writeReply(file, expected);
    } else {
        brovix::fuzz::writeFile(file, rest);
    }
    checkReadAheadFrames(file);
    const brovix::data::ReaderClient client(BROVIX_FUZZ_REPLY_PUMP, std::chrono::seconds(20),
                                            std::chrono::milliseconds(0));
    try {
        const brovix::data::TableData table = client.readTable(file, "t");
        const auto& rows = table.rows;
        check(rows.columnCount() == table.columns.size(), "a row store of another width");
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            for (std::size_t c = 0; c < rows.columnCount(); ++c)
                (void)rows.text(r, c);
        if (!roundTrip)
            return 0;
        check(table.columns.size() == expected.columns.size(), "columns lost or added");
        for (std::size_t c = 0; c < expected.columns.size(); ++c)
            check(table.columns[c].name == expected.columns[c].name &&
                      table.columns[c].type == expected.columns[c].type,
                  "a column read otherwise than written");
        const std::size_t width = expected.columns.size();
        check(rows.rowCount() == (width ? expected.values.size() / width : 0), "rows lost or added");
        for (std::size_t i = 0; i < expected.values.size() && width; ++i)
            check(rows.text(i / width, i % width) == expected.values[i],
                  "a value read otherwise than written");
    } catch (const brovix::data::ReaderFailure&) {
        check(!roundTrip, "a reply written by the readers' own writers was refused");
    }
    return 0;
}
