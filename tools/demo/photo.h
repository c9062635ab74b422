#pragma once

#include <string_view>
#include <vector>

namespace brovix::demo {

/// A small baseline JPEG standing in for a product photo: a soft background
/// and a rounded shape whose colours and proportions follow from the SKU, so
/// each product looks different and the same SKU always gives the same bytes.
std::vector<unsigned char> productPhoto(std::string_view sku, int size = 96);

} // namespace brovix::demo
