#pragma once

#include <string>
#include <string_view>

namespace brovix::shell {

/// How an open() call went.
struct OpenResult {
    enum class Status {
        Started,       ///< the opener was started with the address
        NotWebAddress, ///< refused: only http and https addresses are opened
        OpenerMissing, ///< no xdg-open on PATH
        StartFailed,   ///< the opener could not be started
    };
    Status status = Status::Started;
    std::string message; ///< for anything but Started: what went wrong, naming the address

    [[nodiscard]] bool started() const { return status == Status::Started; }
};

/// The shell's "open" verb for a web address: starts the desktop's opener,
/// `xdg-open` as found on PATH, with the address as its one argument (no
/// command interpreter in between, so nothing in the address is
/// interpreted), detached: the call does not wait for it and leaves no child
/// behind. What the opener then does is not looked at.
///
/// Only an http or https address is handed on. Anything else (a path, a
/// file: address, a .desktop file, a text starting with "-" that the opener
/// would take for an option) would make the opener start a program or read
/// a local file, so it is refused.
OpenResult open(std::string_view address);

} // namespace brovix::shell
