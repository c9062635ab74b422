#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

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
    static QueryAnswer Confirm() { return {true, std::nullopt}; }
    /// `text` typed over the selection, then OK. The field's limit applies.
    static QueryAnswer Type(const QString& text) { return {true, text}; }
    static QueryAnswer Cancel() { return {false, std::nullopt}; }
};

/// Test seam for in-process GUI tests: scripted answers for the next input
/// queries. While an answer is queued, the query is built but not shown: the
/// answer's text goes into its field as typed text would (so the field's
/// limit applies), the query is recorded in shown() and ends as the answer
/// says. With no answer queued, queries are shown as usual.
///
/// The seam is a child of the application object, so it lives and dies with
/// the application and no static state is involved. Only tests install it.
class InputQuerySeam : public QObject {
    Q_OBJECT

public:
    /// The application's seam, created on first call. Needs an application object.
    static InputQuerySeam& install();
    /// The application's seam, or nullptr when none is installed.
    static InputQuerySeam* find();

    void setNextAnswer(const QueryAnswer& answer, int count = 1);
    [[nodiscard]] int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    /// The queries answered by the seam, oldest first.
    [[nodiscard]] const std::vector<ShownQuery>& shown() const { return m_shown; }
    void clear();

    /// Takes the next answer for `query`, recording it; nothing when no answer is queued.
    std::optional<QueryAnswer> answer(const ShownQuery& query);

private:
    explicit InputQuerySeam(QObject* parent);

    std::deque<QueryAnswer> m_answers;
    std::vector<ShownQuery> m_shown;
};

} // namespace brovix::dialogs
