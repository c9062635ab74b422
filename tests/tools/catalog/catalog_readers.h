#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brovix::catalog::test {

/// What a finished helper program printed, or why it did not succeed.
struct ProgramResult {
    bool ok = false;
    QByteArray out;
    QByteArray err; ///< what it printed on stderr
    QString error;
};

/// Runs `program` to its end (at most two minutes); ok only for exit code 0.
ProgramResult runProgram(const QString& program, const QStringList& arguments);

/// Splits mdb-export's CSV output (comma, double quotes doubled inside quoted
/// fields, fields may span lines) into rows of fields, header row first.
QList<QStringList> parseCsv(const QByteArray& csv);

/// The columns of `table` in mdb-schema's output, as (name, type) pairs, e.g.
/// ("Unit Price", "Currency"); empty when the table is missing.
QList<QPair<QString, QString>> parseSchema(const QString& schema, const QString& table);

} // namespace brovix::catalog::test
