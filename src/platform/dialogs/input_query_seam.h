#pragma once

#include "platform/dialogs/answer_seam.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brovix::dialogs {

/// What an input query looked like when it came up.
struct ShownQuery {
    QString objectName;
    QString caption;
    QString prompt;
    QString text;         // the field's text
    QString selectedText; // the part of it that was selected
    QStringList buttons;  // captions, left to right
    QString defaultButton;
};

/// A scripted answer to an input query: what the user types over the
/// selection (if anything), then OK or Cancel.
struct QueryAnswer {
    bool confirm = true;
    std::optional<QString> typed;

    /// OK with the field as it came up.
    static QueryAnswer ok() { return {true, std::nullopt}; }
    /// `text` typed over the selection, then OK. The field's limit applies.
    static QueryAnswer type(const QString& text) { return {true, text}; }
    static QueryAnswer cancel() { return {false, std::nullopt}; }
};

/// Scripted answers for the next input queries (see AnswerSeam). An answered
/// query is built but not shown: the answer's text goes into its field as
/// typed text would (so the field's limit applies), and the query ends as the
/// answer says.
using InputQuerySeam = AnswerSeam<ShownQuery, QueryAnswer>;

} // namespace brovix::dialogs
