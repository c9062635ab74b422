#pragma once

#include "catalog/catalog_types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace brovix::demo {

/// The demo catalog: the seventeen tables the browser reads, with fictional
/// products and a few feed columns the browser ignores. Always the same.
std::vector<catalog::Table> demoCatalog();

/// A large catalog for benchmarks: the same seventeen tables and columns with
/// `rows` generated products each. Always the same for the same `rows`.
std::vector<catalog::Table> syntheticCatalog(std::size_t rows);

/// The SKU column's value of every row of a catalog (brand tables included),
/// in table order, for making one photo per product.
std::vector<std::string> productSkus(const std::vector<catalog::Table>& tables);

} // namespace brovix::demo
