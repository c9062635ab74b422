#include "platform/data/message_text.h"

namespace brovix::data {

std::string trimLayerMessage(std::string_view message) {
    // Line ends and tabs count as blanks too: some layers end their texts with one.
    while (!message.empty() && std::string_view(" \t\r\n.").find(message.back()) != std::string_view::npos)
        message.remove_suffix(1);
    return std::string(message);
}

} // namespace brovix::data
