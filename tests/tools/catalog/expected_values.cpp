/*
 * Turns catalog values into the text or JSON that the external tools are expected to print for
 * them, and column types into the type names those tools report, so that tests compare a tool's
 * output with these. NULL, shown as std::monostate, maps to an empty string for mdb-export and to
 * JSON null for the reader script.
 */
#include "tools/catalog/expected_values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace brovix::catalog::test {

namespace {

// mdb-export reads a value into a buffer of 200 000 bytes, so longer memos come out cut.
constexpr qsizetype kMdbExportLimit = 199999;

QString currencyText(std::int64_t tenThousandths) {
    // Negating through unsigned arithmetic also works for the int64 minimum, which signed negation
    // would overflow; e.g. -5 gives "-0.0005" and 199900 gives "19.9900".
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

QString dateText(double days) {
    // floor keeps the fraction between 0 and 1 for negative days too: -0.25 becomes day -1 at
    // 18:00:00, and 1.25 the day after the base at 06:00:00.
    const double whole = std::floor(days);
    // The day's fraction is never negative, where adding 0.5 rounds to nearest.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    const auto seconds = static_cast<int>((days - whole) * 86400.0 + 0.5);
    const QDateTime at(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0).addSecs(seconds));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What libmdb gives for a character outside the Basic Multilingual Plane.
QString withoutSupplementary(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair becomes two question marks, one per UTF-16 unit; a lone surrogate is
        // copied unchanged.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += QStringLiteral("??");
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// A value as mdb-export prints it (NULL and "" alike).
QString exportText(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        QString out = withoutSupplementary(QString::fromStdString(*s));
        // The cut counts UTF-8 bytes after the surrogate replacement, matching a byte buffer
        // rather than a character count.
        const QByteArray utf8 = out.toUtf8();
        return utf8.size() > kMdbExportLimit ? QString::fromUtf8(utf8.left(kMdbExportLimit)) : out;
    }
    if (const auto* l = std::get_if<std::int32_t>(&value)) {
        return QString::number(*l);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // %.16g drops trailing zeros, so 0.1 prints as "0.1" and 3.141592653589793 keeps all its
        // digits.
        return QString::asprintf("%.16g", *d);
    }
    if (const auto* c = std::get_if<Currency>(&value)) {
        return currencyText(c->tenThousandths);
    }
    if (const auto* t = std::get_if<DateTime>(&value)) {
        return dateText(t->days);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? QStringLiteral("1") : QStringLiteral("0");
    }
    // std::monostate, which stands for NULL, comes out empty, just like an empty string.
    return QString();
}

// A value as the mdb_reader_dump.mjs script prints it.
QJsonValue readerJson(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return QString::fromStdString(*s);
    }
    if (const auto* l = std::get_if<std::int32_t>(&value)) {
        return *l;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* c = std::get_if<Currency>(&value)) {
        return currencyText(c->tenThousandths);
    }
    if (const auto* t = std::get_if<DateTime>(&value)) {
        // 25569 days separate the base day from the Unix epoch, so 25569.5 gives 43200000
        // milliseconds; the result is rounded to whole milliseconds.
        return static_cast<double>(std::llround((t->days - 25569.0) * 86400.0 * 1000.0));
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b;
    }
    return QJsonValue(QJsonValue::Null);
}

QString schemaType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("Text (255)");
    case ColumnType::Memo:
        return QStringLiteral("Memo/Hyperlink (255)");
    case ColumnType::Long:
        return QStringLiteral("Long Integer");
    case ColumnType::Double:
        return QStringLiteral("Double");
    case ColumnType::Currency:
        return QStringLiteral("Currency");
    case ColumnType::DateTime:
        return QStringLiteral("DateTime");
    case ColumnType::Boolean:
        // Yes/No columns carry NOT NULL, matching the writer's rejection of NULL there.
        return QStringLiteral("Boolean NOT NULL");
    }
    return QString();
}

QString readerType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("text");
    case ColumnType::Memo:
        return QStringLiteral("memo");
    case ColumnType::Long:
        return QStringLiteral("long");
    case ColumnType::Double:
        return QStringLiteral("double");
    case ColumnType::Currency:
        return QStringLiteral("currency");
    case ColumnType::DateTime:
        return QStringLiteral("datetime");
    case ColumnType::Boolean:
        return QStringLiteral("boolean");
    }
    return QString();
}

} // namespace brovix::catalog::test
