#pragma once

#include "catalog/catalog_types.h"

#include <QMetaType>
#include <string>
#include <string_view>
#include <vector>

using Tables = std::vector<brovix::catalog::Table>;
Q_DECLARE_METATYPE(Tables)

namespace brovix::catalog::test {

std::string repeat(std::string_view piece, std::size_t times);
/// A memo of `size` bytes whose content shows where a piece went missing.
std::string numberedMemo(std::size_t size);

/// Catalogs to write and read back: columns "tables" (Tables), "password" (QString).
void addRoundTripCases();
/// Input the writer must refuse: columns "tables", "password", "message"
/// (QStringList: parts the error message must contain).
void addRejectCases();

} // namespace brovix::catalog::test
