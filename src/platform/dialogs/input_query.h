#pragma once

#include "platform/dialogs/input_query_seam.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

namespace brovix::dialogs {

/// The most the input query's field holds, counted in bytes of the text's
/// 8-bit form (UTF-8): a character of two, three or four bytes counts as
/// that many, as it would in a double-byte code page. A character is taken
/// whole or not at all.
inline constexpr int kInputQueryMaxBytes = 255;

/// `text` cut to what the field holds: its longest beginning of whole
/// characters within kInputQueryMaxBytes bytes of UTF-8.
QString fitInputQueryText(const QString& text);

/// The platform's modal input query, centred on the screen: `caption`,
/// `prompt` above a one-line field that starts with `value` all selected (so
/// the first key typed replaces it), "OK" (the default button: Enter) and
/// "Cancel" (Esc; the close box counts as Cancel). The field takes at most
/// kInputQueryMaxBytes bytes; typing or pasting past that keeps what fits.
///
/// OK stores the field's text, character for character, in `value` (UTF-8)
/// and returns true; Cancel returns false and leaves `value` alone. While
/// it is open the program's other windows take no input; it stays above
/// them, stay-on-top windows included, so that it cannot be hidden.
bool InputQuery(const QString& caption, const QString& prompt, std::string& value);

/// The dialog InputQuery() runs, ready for exec(). Object names:
/// "InputQueryDialog", "PromptLabel", "ValueEdit", "OKButton",
/// "CancelButton". Its accessible name is its caption; the field's is the
/// prompt.
std::unique_ptr<QDialog> createInputQueryDialog(const QString& caption, const QString& prompt,
                                                const QString& value);

} // namespace brovix::dialogs
