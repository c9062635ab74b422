#pragma once

#include "catalog/catalog_types.h"

#include <QJsonValue>
#include <QString>

namespace brovix::catalog::test {

/// A value as mdb-export prints it with the date format "%Y-%m-%d %H:%M:%S":
/// NULL and "" alike, Currency with four decimals, Double with 16 digits,
/// characters outside the Basic Multilingual Plane as "??", memos cut after
/// the 199 999 bytes that mdb-export reads.
QString exportText(const Value& value);
/// A value as mdb_reader_dump.mjs prints it (Date/Time as milliseconds since 1970).
QJsonValue readerJson(const Value& value);
/// The type mdb-schema prints for a column.
QString schemaType(ColumnType type);
/// The type name mdb-reader gives a column.
QString readerType(ColumnType type);

} // namespace brovix::catalog::test
