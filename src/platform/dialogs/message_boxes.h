#pragma once

#include "platform/dialogs/message_box_seam.h"

#include <QMessageBox>
#include <QString>
#include <memory>
#include <string_view>

namespace brovix::dialogs {

// The platform's modal message boxes. Each is centred on the screen, above
// every window of the program (see ModalBox), shows its text as plain text
// and waits until the user closes it. Object names:
// "InformationBox", "ConfirmBox", "ErrorBox", "ApplicationErrorBox"; buttons
// "OKButton", "YesButton", "NoButton". The box's accessible name is its
// caption and its accessible description its text.

/// Information box: caption "Information", information icon, one "OK" button.
void showInformation(const QString& text);

/// Confirmation box: caption "Confirm", question icon, "&Yes" (the default)
/// and "&No". Escape and the close box answer No.
MessageAnswer askConfirmation(const QString& text);

/// Error box: caption `applicationTitle`, stop icon, one "OK" button. Shows
/// `message` (UTF-8) with a full stop appended when it is not empty and its
/// last byte sorts after '.'.
void showErrorBox(const QString& applicationTitle, std::string_view message);

/// Last-resort box: caption "Application Error", error icon, one "OK"
/// button, showing `text` as given (see applicationErrorText()).
void showApplicationError(std::string_view text);

/// The box a kind shows, ready for exec(); the functions above use it.
std::unique_ptr<QMessageBox> createMessageBox(MessageKind kind, const QString& caption, const QString& text);

} // namespace brovix::dialogs
