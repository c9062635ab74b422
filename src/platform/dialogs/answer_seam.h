#pragma once

#include <QCoreApplication>
#include <QObject>
#include <deque>
#include <optional>
#include <vector>

namespace brovix::dialogs {

/// Test seam for in-process GUI tests: scripted answers for the next modal
/// boxes of one kind. While an answer is queued, a box is not shown: it takes
/// the answer at the front of the queue and is recorded in shown(). With no
/// answer queued, boxes are shown as usual. `Shown` is what a box looked like,
/// `Answer` how it was closed.
///
/// The seam is a child of the application object, so it lives and dies with
/// the application and no static state is involved. Only tests install it.
template <typename Shown, typename Answer> class AnswerSeam : public QObject {
public:
    /// The application's seam, created on first call. Needs an application object.
    static AnswerSeam& install() {
        if (AnswerSeam* seam = find())
            return *seam;
        QCoreApplication* app = QCoreApplication::instance();
        Q_ASSERT_X(app != nullptr, "AnswerSeam::install", "needs an application object");
        return *new AnswerSeam(app); // owned by the application object
    }

    /// The application's seam, or nullptr when none is installed.
    static AnswerSeam* find() {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr)
            return nullptr;
        for (QObject* child : app->children())
            if (auto* seam = dynamic_cast<AnswerSeam*>(child))
                return seam;
        return nullptr;
    }

    /// Queues `answer` for the next `count` boxes.
    void setNextAnswer(const Answer& answer, int count = 1) {
        for (int i = 0; i < count; ++i)
            m_answers.push_back(answer);
    }
    [[nodiscard]] int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    /// The boxes answered by the seam, oldest first.
    [[nodiscard]] const std::vector<Shown>& shown() const { return m_shown; }
    void clear() {
        m_answers.clear();
        m_shown.clear();
    }

    /// Takes the next answer for `box`, recording it; nothing when no answer is queued.
    std::optional<Answer> answer(const Shown& box) {
        if (m_answers.empty())
            return std::nullopt;
        Answer next = m_answers.front();
        m_answers.pop_front();
        m_shown.push_back(box);
        return next;
    }

private:
    explicit AnswerSeam(QObject* parent) : QObject(parent) {}

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace brovix::dialogs
