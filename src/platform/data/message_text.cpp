#include "message_text.h"

namespace brovix::data {

std::string trimLayerMessage(std::string_view message) {
    // Line ends and tabs count as blanks too: some layers end their texts with one.
    while (!message.empty() && std::string_view(" \t\r\n.").find(message.back()) != std::string_view::npos)
        message.remove_suffix(1);
    return std::string(message);
}

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, as the byte order of an 8-bit text sorts it.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace brovix::data
