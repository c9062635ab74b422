#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace brovix::dialogs {

/// The kinds of message box the platform shows.
enum class MessageKind { Information, Confirmation, Error, ApplicationError };

/// The button that closed a message box.
enum class MessageAnswer { Ok, Yes, No };

/// What a message box looked like.
struct ShownMessage {
    MessageKind kind = MessageKind::Information;
    QString objectName;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;   // captions, left to right, with their '&'
    QString defaultButton; // caption of the default button
};

/// Test seam for in-process GUI tests: scripted answers for the next message
/// boxes. While an answer is queued, a message box is not shown; it takes the
/// answer at the front of the queue and is recorded in shown(). With no answer
/// queued, boxes are shown as usual.
///
/// The seam is a child of the application object, so it lives and dies with
/// the application and no static state is involved. Only tests install it.
class MessageBoxSeam : public QObject {
    Q_OBJECT

public:
    /// The application's seam, created on first call. Needs an application object.
    static MessageBoxSeam& install();
    /// The application's seam, or nullptr when none is installed.
    static MessageBoxSeam* find();

    /// Queues `answer` for the next `count` boxes.
    void setNextAnswer(MessageAnswer answer, int count = 1);
    [[nodiscard]] int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    /// The boxes answered by the seam, oldest first.
    [[nodiscard]] const std::vector<ShownMessage>& shown() const { return m_shown; }
    void clear();

    /// Takes the next answer for `message`, recording it; nothing when no answer is queued.
    std::optional<MessageAnswer> answer(const ShownMessage& message);

private:
    explicit MessageBoxSeam(QObject* parent);

    std::deque<MessageAnswer> m_answers;
    std::vector<ShownMessage> m_shown;
};

} // namespace brovix::dialogs
