/*
 * Gives InputQuerySeam its construction and its answer queue. The seam is a direct child of the
 * application object and is found by its object name. Answers are taken in the order queued, and
 * each answer taken records the query that received it.
 */
#include "platform/dialogs/input_query_seam.h"

#include <QCoreApplication>

namespace brovix::dialogs {

namespace {
constexpr const char* kSeamName = "brovix_input_query_seam";
}

InputQuerySeam::InputQuerySeam(QObject* parent) : QObject(parent) {
    // find() looks the seam up by this name.
    setObjectName(kSeamName);
}

InputQuerySeam& InputQuerySeam::install() {
    if (InputQuerySeam* seam = find())
        return *seam;
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(app != nullptr, "InputQuerySeam::install", "needs an application object");
    return *new InputQuerySeam(app); // owned by the application object
}

InputQuerySeam* InputQuerySeam::find() {
    QCoreApplication* app = QCoreApplication::instance();
    // Only direct children are searched; without an application there is no seam.
    return app != nullptr ? app->findChild<InputQuerySeam*>(kSeamName, Qt::FindDirectChildrenOnly) : nullptr;
}

void InputQuerySeam::setNextAnswer(const QueryAnswer& answer, int count) {
    // A count of zero or less queues nothing.
    for (int i = 0; i < count; ++i)
        m_answers.push_back(answer);
}

void InputQuerySeam::clear() {
    m_answers.clear();
    m_shown.clear();
}

std::optional<QueryAnswer> InputQuerySeam::answer(const ShownQuery& query) {
    // An empty queue records nothing, and the query is shown as usual.
    if (m_answers.empty())
        return std::nullopt;
    QueryAnswer next = m_answers.front();
    m_answers.pop_front();
    m_shown.push_back(query);
    return next;
}

} // namespace brovix::dialogs
