/*
 * Builds and runs the platform's message boxes. createMessageBox sets a box's name, caption, icon
 * and buttons from its kind. run first offers a description of the built box to the message box
 * seam, which may answer in its place; otherwise run shows the box modally and maps the button
 * that closed it back to an answer by object name. The public functions differ only in kind,
 * caption and text.
 */
#include "platform/dialogs/message_boxes.h"

#include "platform/dialogs/error_text.h"
#include "platform/dialogs/modal_box.h"

#include <QPushButton>

namespace brovix::dialogs {

namespace {

// The caption carries the '&' mnemonic, while the accessible name does not; the object name is
// what answerOf matches.
struct ButtonLook {
    const char* caption;
    const char* objectName;
    const char* accessibleName;
    QMessageBox::ButtonRole role;
    MessageAnswer answer;
};

constexpr ButtonLook kOk{"OK", "OKButton", "OK", QMessageBox::AcceptRole, MessageAnswer::Ok};
constexpr ButtonLook kYes{"&Yes", "YesButton", "Yes", QMessageBox::YesRole, MessageAnswer::Yes};
constexpr ButtonLook kNo{"&No", "NoButton", "No", QMessageBox::NoRole, MessageAnswer::No};

const char* objectNameOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return "InformationBox";
    case MessageKind::Confirmation:
        return "ConfirmBox";
    case MessageKind::Error:
        return "ErrorBox";
    case MessageKind::ApplicationError:
        return "ApplicationErrorBox";
    }
    // Reached only for a value outside the enumeration.
    return "MessageBox";
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Error:
    case MessageKind::ApplicationError:
        return QMessageBox::Critical; // the stop icon; Windows' error icon is the same
    }
    return QMessageBox::NoIcon;
}

QPushButton* addButton(QMessageBox& box, const ButtonLook& look) {
    // The role decides where the box places the button; the box owns it.
    QPushButton* button = box.addButton(QString::fromLatin1(look.caption), look.role);
    button->setObjectName(QString::fromLatin1(look.objectName));
    button->setAccessibleName(QString::fromLatin1(look.accessibleName));
    return button;
}

// The description is read back from the built box, so it shows what the user would have seen.
ShownMessage describe(const QMessageBox& box, MessageKind kind) {
    ShownMessage message;
    message.kind = kind;
    message.objectName = box.objectName();
    message.caption = box.windowTitle();
    message.text = box.text();
    message.icon = box.icon();
    for (const QAbstractButton* button : box.buttons())
        message.buttons << button->text();
    if (const QPushButton* button = box.defaultButton())
        message.defaultButton = button->text();
    return message;
}

MessageAnswer answerOf(const QAbstractButton* button) {
    for (const ButtonLook& look : {kOk, kYes, kNo}) {
        // A null or unknown button falls through to No.
        if (button != nullptr && button->objectName() == QLatin1String(look.objectName))
            return look.answer;
    }
    return MessageAnswer::No;
}

MessageAnswer run(MessageKind kind, const QString& caption, const QString& text) {
    const std::unique_ptr<QMessageBox> box = createMessageBox(kind, caption, text);
    if (MessageBoxSeam* seam = MessageBoxSeam::find()) {
        // A scripted answer returns before exec(), so the box never appears.
        if (const std::optional<MessageAnswer> scripted = seam->answer(describe(*box, kind)))
            return *scripted;
    }
    box->exec();
    // Closing the box counts as its escape button.
    const QAbstractButton* clicked =
        box->clickedButton() != nullptr ? box->clickedButton() : box->escapeButton();
    // A confirmation closed by its close box answers No, through its escape button; an information
    // box closed the same way answers Ok.
    return answerOf(clicked);
}

} // namespace

std::unique_ptr<QMessageBox> createMessageBox(MessageKind kind, const QString& caption, const QString& text) {
    auto box = std::make_unique<ModalBox<QMessageBox>>();
    box->setObjectName(QString::fromLatin1(objectNameOf(kind)));
    box->setWindowTitle(caption);
    box->setTextFormat(Qt::PlainText); // messages may hold '<' and '&' from the catalog
    box->setText(text);
    box->setIcon(iconOf(kind));
    box->setAccessibleName(caption);
    box->setAccessibleDescription(text);
    if (kind == MessageKind::Confirmation) {
        QPushButton* yes = addButton(*box, kYes);
        QPushButton* no = addButton(*box, kNo);
        box->setDefaultButton(yes);
        // Enter gives Yes; Esc and the close box give No.
        box->setEscapeButton(no);
    } else {
        QPushButton* ok = addButton(*box, kOk);
        box->setDefaultButton(ok);
        // OK is both the default and the escape button, so every way of closing these boxes
        // answers Ok.
        box->setEscapeButton(ok);
    }
    return box;
}

void showInformation(const QString& text) {
    // With a single button the answer carries nothing, so it is dropped.
    run(MessageKind::Information, QStringLiteral("Information"), text);
}

MessageAnswer askConfirmation(const QString& text) {
    return run(MessageKind::Confirmation, QStringLiteral("Confirm"), text);
}

void showErrorBox(const QString& applicationTitle, std::string_view message) {
    // The full stop is added to the UTF-8 bytes before conversion: "Disk full" becomes "Disk
    // full.", and "Done." stays as it is.
    run(MessageKind::Error, applicationTitle, QString::fromUtf8(errorBoxText(message)));
}

void showApplicationError(std::string_view text) {
    run(MessageKind::ApplicationError, QStringLiteral("Application Error"), QString::fromUtf8(text));
}

} // namespace brovix::dialogs
