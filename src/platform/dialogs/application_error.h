#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace brovix::dialogs {

/// The last-resort box's text, from "Exception %s in module %s at %p.\n%s%s":
/// the error's class name, the program file's name, an address written as
/// upper-case hex digits, two per pointer byte, the message, and a full stop
/// when the message is not empty and its last byte sorts after '.'.
std::string applicationErrorText(std::string_view className, std::string_view moduleName,
                                 std::uintptr_t address, std::string_view message);

/// The readable (demangled) name of the error's dynamic class, e.g.
/// "brovix::data::DataError".
std::string errorClassName(const std::exception& error);

/// The program file's name, read from `executableLink` (the process's own
/// executable link); `fallback` when it cannot be read, as where /proc is
/// not mounted or not readable.
std::string programFileName(std::string_view fallback, const std::string& executableLink = "/proc/self/exe");

} // namespace brovix::dialogs
