/*
 * Finds the scheme at the front of an address and decides whether it is http or https, in any
 * letter case.
 */
#include "platform/shell/web_address.h"

namespace brovix::shell {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Setting bit 0x20 lowers an ASCII capital, e.g. 'H' (0x48) becomes 'h' (0x68). Other
        // bytes are compared unchanged, so `lower` must already be all lower case.
        const char c = isLetter(text[i]) ? char(text[i] | 0x20) : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

} // namespace

std::string_view schemeOf(std::string_view address) {
    if (address.empty() || !isLetter(address.front()))
        return {};
    for (std::size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':')
            return address.substr(0, i);
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

bool isWebAddress(std::string_view address) {
    const std::string_view scheme = schemeOf(address);
    return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
}

} // namespace brovix::shell
