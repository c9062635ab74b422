/*
 * Opens a web address in the desktop's browser: the address is first checked with isWebAddress,
 * then xdg-open is looked up with findOnPath, then startDetached runs it with the address as its
 * only argument. Each step that fails returns at once with its own status and a message.
 */
#include "platform/shell/shell_open.h"

#include "common/text.h"
#include "platform/shell/detached_process.h"
#include "platform/shell/web_address.h"

#include <utility>

namespace brovix::shell {
namespace {

constexpr std::string_view kOpener = "xdg-open";

} // namespace

OpenResult open(std::string_view address) {
    using Status = OpenResult::Status;
    if (!isWebAddress(address))
        return {Status::NotWebAddress,
                "The address " + text::quoted(address) +
                    " is not opened: only http and https addresses are handed to the browser"};
    std::string program = findOnPath(kOpener);
    if (program.empty())
        return {Status::OpenerMissing, std::string(kOpener) + " was not found on PATH, so " +
                                           text::quoted(address) + " cannot be opened"};

    if (std::string failure = startDetached(program, {std::string(address)}); !failure.empty())
        return {Status::StartFailed, std::move(failure)};
    // A default OpenResult has status Started and an empty message.
    return {};
}

} // namespace brovix::shell
