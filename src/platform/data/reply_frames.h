#pragma once

#include "platform/data/reader_client.h"

#include <cstddef>
#include <optional>
#include <string_view>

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

/// Reads a reply's frames (see reader_protocol.h) into `table`, or the
/// reader's own account of why there is none into `refusal`. Each frame's
/// length is checked before anything is set aside for it, and memory grows
/// with the bytes that came. Throws ReaderFailure (Kind::Failed) for a
/// malformed reply or one that ends within a columns or rows frame; what
/// `in` throws goes through.
ReplyEnd readReplyFrames(ReplySource& in, TableData& table, std::optional<ReaderFailure>& refusal);

} // namespace brovix::data
