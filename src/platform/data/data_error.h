#pragma once

#include <stdexcept>
#include <string>

namespace brovix::data {

/// A failure of the data-access layer: opening a data set, looking up a
/// field. The message is the text the user sees.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The data-access components themselves cannot be loaded; raised while a data
/// set is constructed, before any open.
class ComponentsMissingError : public std::runtime_error {
public:
    ComponentsMissingError()
        : std::runtime_error(
              "Error creating object.  Please verify that the Microsoft Data Access Components 2.1 "
              "(or later) have been properly installed") {}
};

} // namespace brovix::data
