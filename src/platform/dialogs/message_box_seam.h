#pragma once

#include "platform/dialogs/answer_seam.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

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

/// Scripted answers for the next message boxes (see AnswerSeam).
using MessageBoxSeam = AnswerSeam<ShownMessage, MessageAnswer>;

} // namespace brovix::dialogs
