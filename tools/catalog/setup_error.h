#pragma once

#include <stdexcept>

namespace brovix::catalog {

/// Stops `install` or `status` before it does something unsafe or pointless;
/// the message names the cause and the file concerned.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace brovix::catalog
