/*
 * Supports tests that check catalogs against external tools: runProgram runs a tool with time
 * limits and collects what it printed, parseCsv turns exported CSV into rows of fields, and
 * parseSchema picks the (name, type) pairs out of one CREATE TABLE block.
 */
#include "tools/catalog/catalog_readers.h"

#include <QProcess>
#include <QRegularExpression>

namespace brovix::catalog::test {

ProgramResult runProgram(const QString& program, const QStringList& arguments) {
    ProgramResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        result.error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return result;
    }
    // A program that hangs is killed and reaped, so no child outlives the check.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        result.error = QStringLiteral("%1 did not finish within two minutes").arg(program);
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // out and err are kept even on failure; the error quotes at most 2000 bytes of stderr.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = QStringLiteral("%1 %2 failed (exit code %3): %4")
                           .arg(program, arguments.join(QLatin1Char(' ')))
                           .arg(process.exitCode())
                           .arg(QString::fromUtf8(result.err.left(2000)));
        return result;
    }
    result.ok = true;
    return result;
}

QList<QStringList> parseCsv(const QByteArray& csv) {
    QList<QStringList> rows;
    QStringList row;
    QByteArray field;
    bool quoted = false;
    bool fieldStarted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        // Inside quotes a doubled quote yields one quote and a lone one ends quoting, while commas
        // and newlines stay in the field; e.g. "a""b",c then a newline gives the row a"b and c.
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field.append('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.append(c);
            }
        } else if (c == '"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            row.append(QString::fromUtf8(field));
            field.clear();
            fieldStarted = true;
        } else if (c == '\n') {
            row.append(QString::fromUtf8(field));
            rows.append(row);
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    // Keeps a last row without a closing newline: "a,b" gives one row of a and b, "a," gives a and
    // an empty field, and empty input gives no rows.
    if (fieldStarted || !row.isEmpty()) {
        row.append(QString::fromUtf8(field));
        rows.append(row);
    }
    return rows;
}

QList<QPair<QString, QString>> parseSchema(const QString& schema, const QString& table) {
    QList<QPair<QString, QString>> columns;
    // The whole line must equal this, so a table whose name merely begins the same is not matched.
    const QString start = QStringLiteral("CREATE TABLE [%1]").arg(table);
    const QStringList lines = schema.split(QLatin1Char('\n'));
    qsizetype at = lines.indexOf(start);
    if (at < 0) {
        return columns;
    }
    // Takes the name between the first '[' and the last ']' and the type after the blanks without
    // a trailing comma, e.g. "\t[Unit Price]\t\tCurrency," gives (Unit Price, Currency); lines
    // that do not match are skipped up to the one starting with ')'.
    static const QRegularExpression column(QStringLiteral(R"(^\s*\[(.*)\]\s+(.*?),?\s*$)"));
    for (++at; at < lines.size() && !lines[at].startsWith(QLatin1Char(')')); ++at) {
        const QRegularExpressionMatch match = column.match(lines[at]);
        if (match.hasMatch()) {
            columns.append({match.captured(1), match.captured(2)});
        }
    }
    return columns;
}

} // namespace brovix::catalog::test
