#include "platform/dialogs/input_query.h"

#include "platform/dialogs/modal_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace brovix::dialogs {

namespace {

/// Bytes of `text` in UTF-8 (an unpaired surrogate becomes the three-byte
/// replacement character, as QString::toUtf8() writes it).
int utf8Bytes(char32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    return codePoint < 0x10000 ? 3 : 4;
}

/// The code point starting at `at` and how many UTF-16 units it takes.
std::pair<char32_t, int> codePointAt(QStringView text, qsizetype at) {
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[at + 1]), 2};
    return {first.unicode(), 1};
}

qsizetype utf8Size(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto [codePoint, units] = codePointAt(text, at);
        bytes += utf8Bytes(codePoint);
        at += units;
    }
    return bytes;
}

/// UTF-16 units of the longest beginning of `text`, in whole characters,
/// whose UTF-8 form takes at most `budget` bytes.
qsizetype fittingUnits(QStringView text, qsizetype budget) {
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [codePoint, units] = codePointAt(text, at);
        budget -= utf8Bytes(codePoint);
        if (budget < 0)
            break;
        at += units;
    }
    return at;
}

/// Keeps the field within kInputQueryMaxBytes. The field was within it
/// before the edit, and what was typed or pasted ends at the cursor: what
/// does not fit is cut from the end of that, as the platform's edit field
/// does, and the text after the cursor stays.
class ByteLimitValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        if (utf8Size(input) <= kInputQueryMaxBytes)
            return Acceptable;
        const QStringView after = QStringView(input).mid(pos);
        const qsizetype budget = kInputQueryMaxBytes - utf8Size(after);
        const qsizetype keep = budget >= 0 ? fittingUnits(QStringView(input).first(pos), budget) : 0;
        input = input.first(keep) + after.toString();
        pos = int(keep);
        if (budget < 0) // cannot happen from an edit; never hold more all the same
            input = fitInputQueryText(input);
        return Acceptable;
    }
};

QPushButton* addButton(QHBoxLayout& row, QDialog& dialog, const char* caption, const char* name) {
    auto* button = new QPushButton(QString::fromLatin1(caption), &dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(caption));
    row.addWidget(button);
    return button;
}

ShownQuery describe(const QDialog& dialog) {
    ShownQuery query;
    query.objectName = dialog.objectName();
    query.caption = dialog.windowTitle();
    if (const auto* label = dialog.findChild<QLabel*>("PromptLabel"))
        query.prompt = label->text();
    if (const auto* edit = dialog.findChild<QLineEdit*>("ValueEdit")) {
        query.text = edit->text();
        query.selectedText = edit->selectedText();
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        query.buttons << button->text();
        if (button->isDefault())
            query.defaultButton = button->text();
    }
    return query;
}

} // namespace

QString fitInputQueryText(const QString& text) {
    return text.first(fittingUnits(text, kInputQueryMaxBytes));
}

std::unique_ptr<QDialog> createInputQueryDialog(const QString& caption, const QString& prompt,
                                                const QString& value) {
    auto dialog = std::make_unique<ModalBox<QDialog>>(Qt::Dialog | Qt::CustomizeWindowHint |
                                                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("InputQueryDialog"));
    dialog->setWindowTitle(caption);
    dialog->setAccessibleName(caption);

    auto* label = new QLabel(prompt, dialog.get());
    label->setObjectName(QStringLiteral("PromptLabel"));
    label->setTextFormat(Qt::PlainText);

    auto* edit = new QLineEdit(dialog.get());
    edit->setObjectName(QStringLiteral("ValueEdit"));
    edit->setAccessibleName(prompt);
    edit->setValidator(new ByteLimitValidator(edit));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 45);
    edit->setText(fitInputQueryText(value));
    edit->selectAll();
    label->setBuddy(edit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = addButton(*buttons, *dialog, "OK", "OKButton");
    QPushButton* cancel = addButton(*buttons, *dialog, "Cancel", "CancelButton");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable
    edit->setFocus();
    return dialog;
}

bool InputQuery(const QString& caption, const QString& prompt, std::string& value) {
    const std::unique_ptr<QDialog> dialog = createInputQueryDialog(caption, prompt, QString::fromUtf8(value));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ValueEdit"));
    bool confirmed = false;
    InputQuerySeam* seam = InputQuerySeam::find();
    if (const std::optional<QueryAnswer> scripted = seam ? seam->answer(describe(*dialog)) : std::nullopt) {
        if (scripted->typed)
            edit->insert(*scripted->typed); // over the selection, as typing would
        confirmed = scripted->confirm;
    } else {
        // Esc and the close box reject the dialog: both are Cancel.
        confirmed = dialog->exec() == QDialog::Accepted;
    }
    if (confirmed)
        value = edit->text().toStdString();
    return confirmed;
}

} // namespace brovix::dialogs
