/*
 * Gives MessageBoxSeam its construction and its answer queue. The seam is a direct child of the
 * application object and is found by its object name. Answers are taken in queue order, and each
 * one taken records the box it answered.
 */
#include "platform/dialogs/message_box_seam.h"

#include <QCoreApplication>

namespace brovix::dialogs {

namespace {
constexpr const char* kSeamName = "brovix_message_box_seam";
}

MessageBoxSeam::MessageBoxSeam(QObject* parent) : QObject(parent) {
    // find() looks the seam up by this name.
    setObjectName(kSeamName);
}

MessageBoxSeam& MessageBoxSeam::install() {
    if (MessageBoxSeam* seam = find())
        return *seam;
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(app != nullptr, "MessageBoxSeam::install", "needs an application object");
    return *new MessageBoxSeam(app); // owned by the application object
}

MessageBoxSeam* MessageBoxSeam::find() {
    QCoreApplication* app = QCoreApplication::instance();
    // Only direct children are searched; without an application there is no seam.
    return app != nullptr ? app->findChild<MessageBoxSeam*>(kSeamName, Qt::FindDirectChildrenOnly) : nullptr;
}

void MessageBoxSeam::setNextAnswer(MessageAnswer answer, int count) {
    // A count of zero or less queues nothing.
    for (int i = 0; i < count; ++i)
        m_answers.push_back(answer);
}

void MessageBoxSeam::clear() {
    m_answers.clear();
    m_shown.clear();
}

std::optional<MessageAnswer> MessageBoxSeam::answer(const ShownMessage& message) {
    // With no answer queued nothing is recorded, and the box is shown for real.
    if (m_answers.empty())
        return std::nullopt;
    const MessageAnswer next = m_answers.front();
    m_answers.pop_front();
    m_shown.push_back(message);
    return next;
}

} // namespace brovix::dialogs
