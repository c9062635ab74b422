/*
 * Shows a desktop notification by finding notify-send on PATH and starting it detached, with a
 * fixed application name, icon and desktop-entry hint before the summary and body, its output
 * discarded.
 */
#include "platform/shell/desktop_notification.h"

#include "platform/shell/detached_process.h"

namespace brovix::shell {

std::string notifyDesktop(std::string_view summary, std::string_view body) {
    const std::string program = findOnPath("notify-send");
    // startDetached needs a path, so an empty result from findOnPath, meaning no PATH folder held
    // such an executable file, ends here with a message.
    if (program.empty())
        return "notify-send was not found on PATH";
    // "--" ends the options: a body starting with "-" is still the body.
    return startDetached(program,
                         {"--app-name=Brovix", "--icon=example.brovix.Brovix",
                          "--hint=string:desktop-entry:example.brovix.Brovix", "--", std::string(summary),
                          std::string(body)},
                         Output::Discarded);
}

} // namespace brovix::shell
