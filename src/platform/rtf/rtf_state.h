#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <string_view>

// The reader's group state and the tables of control words it knows.
namespace brovix::rtf {

inline constexpr int kDefaultHalfPoints = 24; // RTF's default size: 12 pt
inline constexpr int kMaxHalfPoints = 3276;   // 1638 pt, the largest size rich-text controls accept
inline constexpr int kMaxTwips = 31680;       // 22 inches: larger indents are nonsense
inline constexpr int kMaxUnicodeSkip = 16;

enum class Destination { Text, Skip, FontTable, ColorTable };

/// Character properties of a group.
struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1; // -1: the document's default font
    int color = 0;
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

/// Paragraph properties of a group (twips).
struct ParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
};

/// What a group inherits and restores.
struct GroupState {
    CharProps chars;
    ParaProps para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool inUnicodePair = false; // inside \upr, whose \*\ud part holds the text
};

/// One entry of the font table.
struct FontEntry {
    QString family;
    int codePage = 0;
};

/// Whether `word` starts a destination whose content is never text.
bool isSkippedDestination(std::string_view word);

/// The character a control word stands for (\bullet, \tab, \line ...), or 0.
char16_t namedCharacter(std::string_view word);

/// The block format of paragraph properties, twips turned into pixels at 96 dpi.
QTextBlockFormat blockFormatOf(const ParaProps& p);

} // namespace brovix::rtf
