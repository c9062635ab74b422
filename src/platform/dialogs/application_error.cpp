/*
 * Builds the last-resort box's text, the demangled class name of an exception and the program
 * file's name; applicationErrorText writes the address as fixed-width hex and ends with the
 * message as errorBoxText gives it.
 */
#include "platform/dialogs/application_error.h"

#include "platform/dialogs/error_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace brovix::dialogs {

std::string applicationErrorText(std::string_view className, std::string_view moduleName,
                                 std::uintptr_t address, std::string_view message) {
    char hex[2 * sizeof(std::uintptr_t) + 1];
    // With 8-byte pointers, 0x1a2b comes out as "0000000000001A2B".
    std::snprintf(hex, sizeof hex, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(std::uintptr_t)), address);
    std::string text = "Exception ";
    text += className;
    text += " in module ";
    text += moduleName;
    text += " at ";
    text += hex;
    text += ".\n";
    text += errorBoxText(message);
    return text;
}

std::string errorClassName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string programFileName(std::string_view fallback, const std::string& executableLink) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(executableLink, error);
    // A link that cannot be read, or a target with no file name, yields the fallback.
    if (error || target.filename().empty())
        return std::string(fallback);
    return target.filename().string();
}

} // namespace brovix::dialogs
