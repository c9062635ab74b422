#pragma once

#include <chrono>
#include <string>

namespace brovix::platform {

/// The moment a display must have answered by.
using ProbeDeadline = std::chrono::steady_clock::time_point;

/// Whether an X server answers on `display` (a DISPLAY value) by `deadline`:
/// the client library opens a connection to it, authorised as the toolkit's
/// would be. The library waits for the server's reply without a limit, so it
/// runs in a child process that is killed when the deadline passes.
[[nodiscard]] bool x11ServerAnswers(const std::string& display, ProbeDeadline deadline);

/// Whether a Wayland compositor answers on the socket at `path` by
/// `deadline`: it takes the connection and replies to a first round trip. A
/// frozen compositor may leave the connection waiting in its full backlog,
/// or take it and never reply.
[[nodiscard]] bool compositorAnswers(const std::string& path, ProbeDeadline deadline);

} // namespace brovix::platform
