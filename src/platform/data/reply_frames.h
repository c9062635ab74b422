#pragma once

#include "platform/data/reader_client.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brovix::data {

/// Where a reader's reply comes from: its socket, or bytes in memory.
class ReplySource {
public:
    virtual ~ReplySource() = default;
    /// Exactly `size` bytes into `out`; false when the reply ends first.
    virtual bool read(char* out, std::size_t size) = 0;
    /// The reader has made its connection (its 'C' frame came).
    virtual void connected() {}
};

/// A reply held in memory.
class MemoryReplySource : public ReplySource {
public:
    explicit MemoryReplySource(std::string_view bytes) : m_bytes(bytes) {}
    bool read(char* out, std::size_t size) override;

private:
    std::string_view m_bytes;
};

/// How the bytes of a reply ended.
enum class ReplyEnd {
    Whole,    ///< the closing frame or an error frame came
    NotBegun, ///< before the first frame began
    Cut,      ///< between frames, or in an error or closing frame
};

/// A reply read frame by frame (see reader_protocol.h): its table, or the
/// reader's own account of why there is none. The reading may stop after any
/// whole frame and go on later from another source, so that the frames read
/// ahead are taken into the table as they come.
class ReplyFrames {
public:
    /// Reads the next frame from `in`: nothing while the reply goes on, or
    /// how it ended. Each frame's length is checked before anything is set
    /// aside for it, and memory grows with the bytes that came. Throws
    /// ReaderFailure (Kind::Failed) for a malformed frame, or one that ends
    /// within a columns or rows frame; what `in` throws goes through.
    std::optional<ReplyEnd> next(ReplySource& in);
    /// Reads frames from `in` until the reply ends.
    ReplyEnd rest(ReplySource& in);

    /// The reader has said it made its connection.
    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] TableData& table() { return m_table; }
    [[nodiscard]] std::optional<ReaderFailure>& refusal() { return m_refusal; }

private:
    TableData m_table;
    std::optional<ReaderFailure> m_refusal;
    std::vector<std::uint32_t> m_lengths; ///< reused from frame to frame
    bool m_haveColumns = false;
    bool m_begun = false;
    bool m_connected = false;
};

} // namespace brovix::data
