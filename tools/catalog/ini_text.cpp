#include "catalog/ini_text.h"

#include "common/text.h"

#include <algorithm>
#include <optional>

namespace brovix::catalog {
namespace {

std::string_view trimmed(std::string_view line) {
    return text::trimmed(line, " \t\r");
}

/// The name of a "[name]" line, or nothing when the line is no section header.
std::optional<std::string_view> sectionName(std::string_view line) {
    const std::string_view text = trimmed(line);
    if (text.size() < 2 || text.front() != '[')
        return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

bool isBlank(std::string_view line) {
    return text::trimmed(line, " \t\r\n").empty();
}

/// A line that holds nothing for the driver manager: blank, or a comment.
bool isCommentOrBlank(std::string_view line) {
    const std::string_view content = text::trimmed(line, " \t\r\n");
    return content.empty() || content.front() == '#' || content.front() == ';';
}

} // namespace

std::string withIniSection(std::string_view text, std::string_view section,
                           std::span<const IniEntry> entries) {
    std::string out;
    bool skipping = false;
    // In a section being taken out, the comments and blank lines after its
    // last key: they stand above what follows and stay.
    std::string trailing;
    const auto keepTrailing = [&] {
        std::string_view kept = trailing;
        // Without the section between them, two blank lines would meet.
        while (!kept.empty() && (out.empty() || out.ends_with("\n\n"))) {
            const std::size_t lineEnd = std::min(kept.find('\n'), kept.size() - 1) + 1;
            if (!isBlank(kept.substr(0, lineEnd)))
                break;
            kept.remove_prefix(lineEnd);
        }
        out += kept;
        trailing.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (const auto name = sectionName(line)) {
            keepTrailing();
            skipping = text::equalsIgnoreCaseUtf8(*name, section);
        }
        if (!skipping)
            out += line;
        else if (isCommentOrBlank(line))
            trailing += line;
        else
            trailing.clear(); // comments between the section's keys are its own
    }
    keepTrailing();
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    if (!out.empty() && !out.ends_with("\n\n"))
        out += '\n';
    out += "[" + std::string(section) + "]\n";
    for (const auto& [key, value] : entries)
        out += std::string(key) + "=" + std::string(value) + "\n";
    return out;
}

} // namespace brovix::catalog
