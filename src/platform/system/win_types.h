#pragma once

#include <cstdint>

namespace brovix::win {

// The Win32 scalar types and result codes that start-up compares against,
// with their Win32 values, so the start-up steps read as the platform names them.
using DWORD = std::uint32_t;
using HRESULT = std::int32_t;

inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

/// Security descriptor of a new kernel object. Only the default (nullptr) is
/// supported: a named mutex is private to the user who creates it.
struct SECURITY_ATTRIBUTES;

} // namespace brovix::win
