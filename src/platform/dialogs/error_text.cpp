#include "platform/dialogs/error_text.h"

namespace brovix::dialogs {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, as the byte order of an 8-bit text sorts it.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace brovix::dialogs
