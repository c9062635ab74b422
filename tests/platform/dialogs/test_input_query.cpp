// The input query: how it looks, the field's limit of 255 bytes of UTF-8,
// and how each way of closing it answers, on the real dialog and through the
// test seam.
#include "platform/dialogs/input_query.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace brovix::dialogs;

namespace {

// Every query test starts from this text; the dialog shows it fully selected, so the first key
// typed replaces it.
const QString kPlaceholder = "Enter your item to search here...";

// A count of 0 gives an empty string.
QString repeated(const QString& piece, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

/// Types `text` into `widget` key by key, one character a key (non-ASCII too).
void typeText(QWidget* widget, const QString& text) {
    // Steps by UTF-16 units: a high surrogate goes in one key event with its low half, so a
    // four-byte character arrives whole. A '\b' in the text stands for a Backspace press.
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == '\b') {
            QTest::keyClick(widget, Qt::Key_Backspace);
            ++at;
            continue;
        }
        const qsizetype units = text[at].isHighSurrogate() ? 2 : 1;
        // Qt::Key_unknown with the text attached delivers the character itself, so characters with
        // no Qt key code still reach the line edit.
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, text.mid(at, units), {});
        at += units;
    }
}

/// What the real dialog looked like when it came up.
struct Observed {
    // Set only when the dialog was actually found; tests check it so a query that never came up
    // cannot pass.
    bool seen = false;
    QString caption;
    QString prompt;
    QString text;
    QString selected;
    bool editHasFocus = false;
    bool modal = false;
    bool staysOnTop = false;
    QRect frame;
};

/// Waits (on a timer, without sleeping) for the input query to come up,
/// notes what it shows, then lets `act` answer it.
void answerWhenShown(QObject* owner, Observed& seen, std::function<void(QDialog&, QLineEdit&)> act) {
    // Polling is needed because InputQuery runs the dialog modally and returns only once it is
    // answered, so the answer must come from within the dialog's own event loop. The timer is
    // parented to owner, so it is freed with the test object even if no dialog ever shows.
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    // seen is captured by reference, so the Observed must outlive the dialog; in answers it lives
    // on the stack until InputQuery returns.
    QObject::connect(timer, &QTimer::timeout, owner, [timer, &seen, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Until a visible modal dialog is active, each tick just waits for the next.
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // The object names ValueEdit and PromptLabel are what every check here relies on to find
        // the field and the label.
        auto* edit = dialog->findChild<QLineEdit*>("ValueEdit");
        seen.seen = true;
        seen.caption = dialog->windowTitle();
        seen.prompt = dialog->findChild<QLabel*>("PromptLabel")->text();
        seen.text = edit->text();
        seen.selected = edit->selectedText();
        seen.editHasFocus = dialog->focusWidget() == edit;
        seen.modal = dialog->windowModality() == Qt::ApplicationModal;
        seen.staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.frame = dialog->frameGeometry();
        act(*dialog, *edit);
    });
    timer->start();
}

} // namespace

class TestInputQuery : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so no scripted answers or records left by one test reach the
    // next, and the real dialog shows unless a test scripts an answer.
    void init() { InputQuerySeam::install().clear(); }

    // With a scripted cancel, InputQuery returns false, leaves value as it was and uses up the
    // answer; the seam records what would have shown, with the starting text selected in full and
    // OK as default.
    void looksThroughTheSeam() {
        InputQuerySeam& seam = InputQuerySeam::install();
        QCOMPARE(&seam, InputQuerySeam::find());
        seam.setNextAnswer(QueryAnswer::cancel());
        std::string value = kPlaceholder.toStdString();
        QVERIFY(!InputQuery("Your Search", "Enter Your Search Query :", value));
        QCOMPARE(value, kPlaceholder.toStdString());
        QCOMPARE(seam.pendingAnswers(), 0);
        QCOMPARE(seam.shown().size(), 1u);
        const ShownQuery& shown = seam.shown().front();
        QCOMPARE(shown.objectName, "InputQueryDialog");
        QCOMPARE(shown.caption, "Your Search");
        QCOMPARE(shown.prompt, "Enter Your Search Query :");
        QCOMPARE(shown.text, kPlaceholder);
        QCOMPARE(shown.selectedText, kPlaceholder);
        QCOMPARE(shown.buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(shown.defaultButton, "OK");
    }

    // The field holds at most 255 bytes of UTF-8, in whole characters:
    // what is typed or pasted past that is cut from its end.
    void limit_data() {
        // Worked numbers: é is 2 bytes in UTF-8, so 127 fit (254 bytes) and a 128th would make
        // 256; € is 3 (85 × 3 = 255); the emoji is 4 (63 × 4 = 252, a 64th makes 256). After 254
        // 'a's one byte is left, so é is dropped whole, not split; after 253 it fits exactly.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString a254 = repeated("a", 254);
        QTest::newRow("255 ASCII") << repeated("x", 255) << repeated("x", 255);
        QTest::newRow("300 ASCII") << repeated("x", 300) << repeated("x", 255);
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("two-byte: 127 of 200") << repeated(u"\u00e9"_qs, 200) << repeated(u"\u00e9"_qs, 127);
        QTest::newRow("three-byte: 85 of 100") << repeated(u"\u20ac"_qs, 100) << repeated(u"\u20ac"_qs, 85);
        QTest::newRow("four-byte: 63 of 70")
            << repeated(u"\U0001F600"_qs, 70) << repeated(u"\U0001F600"_qs, 63);
        QTest::newRow("a two-byte character is not split") << a254 + u"\u00e9"_qs << a254;
        QTest::newRow("a four-byte character is not split")
            << repeated("a", 252) + u"\U0001F600"_qs << repeated("a", 252);
        QTest::newRow("fits exactly")
            << repeated("a", 253) + u"\u00e9"_qs << repeated("a", 253) + u"\u00e9"_qs;
    }
    void limit() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The same rule is checked three ways, all of which must keep the same text: the fitting
        // function itself, the seam's pasted answer and real key presses.
        QCOMPARE(fitInputQueryText(typed), kept);

        // Pasted over the selection (the seam puts its text in as a paste).
        InputQuerySeam::install().setNextAnswer(QueryAnswer::type(typed));
        std::string value = kPlaceholder.toStdString();
        // The scripted typed answer confirms the query, so InputQuery returns true and value takes
        // the fitted text; its size in bytes is checked because value is UTF-8.
        QVERIFY(InputQuery("Your Search", "Enter Your Search Query :", value));
        QCOMPARE(QString::fromStdString(value), kept);
        QVERIFY(value.size() <= 255u);

        // Typed key by key into the real field.
        const auto dialog = createInputQueryDialog("Your Search", "Prompt", "");
        auto* edit = dialog->findChild<QLineEdit*>("ValueEdit");
        typeText(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    // Pasting in the middle keeps the text after the cursor and as much of
    // the pasted text as fits before it.
    void pasteInTheMiddle() {
        // Worked numbers: 200 ASCII bytes leave 55, so only 27 é (54 bytes) go in and the 28th
        // would pass 255; the cursor ends right after them at 100 + 27.
        const auto dialog =
            createInputQueryDialog("Your Search", "Prompt", repeated("a", 100) + repeated("b", 100));
        auto* edit = dialog->findChild<QLineEdit*>("ValueEdit");
        edit->setCursorPosition(100);
        edit->insert(repeated(u"\u00e9"_qs, 100));
        QCOMPARE(edit->text(), repeated("a", 100) + repeated(u"\u00e9"_qs, 27) + repeated("b", 100));
        QCOMPARE(edit->cursorPosition(), 127);
    }

    // A starting text longer than the field holds is cut like typed text.
    void longStartingText() {
        // 400 one-byte characters are cut to the first 255.
        const auto dialog = createInputQueryDialog("Your Search", "Prompt", repeated("z", 400));
        QCOMPARE(dialog->findChild<QLineEdit*>("ValueEdit")->text(), repeated("z", 255));
    }

    // The real dialog, answered from the keyboard, a button or the close box.
    void answers_data() {
        // In typed, "\b" is a Backspace that deletes the selected starting text, and an empty
        // typed leaves it untouched. The value "(unchanged)" is never compared: unconfirmed rows
        // check the result against kPlaceholder instead.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("value");
        QTest::newRow("Enter, untouched") << ""
                                          << "Enter" << true << kPlaceholder;
        QTest::newRow("typed over the selection, Enter") << "  red & blue  "
                                                         << "Enter" << true << "  red & blue  ";
        QTest::newRow("emptied, OK clicked") << "\b"
                                             << "OK" << true << "";
        QTest::newRow("non-ASCII, keypad Enter")
            << u"caf\u00e9"_qs << "keypad Enter" << true << u"caf\u00e9"_qs;
        QTest::newRow("Esc") << "shoes"
                             << "Esc" << false << "(unchanged)";
        QTest::newRow("Cancel clicked") << "shoes"
                                        << "Cancel" << false << "(unchanged)";
        QTest::newRow("close box") << "shoes"
                                   << "close box" << false << "(unchanged)";
    }
    void answers() {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        QFETCH(QString, value);

        Observed seen;
        // The action runs inside the dialog's event loop; close() stands in for the close box and
        // must answer like Cancel.
        answerWhenShown(this, seen, [typed, how](QDialog& dialog, QLineEdit& edit) {
            typeText(&edit, typed);
            if (how == "Enter")
                QTest::keyClick(&edit, Qt::Key_Return);
            else if (how == "keypad Enter")
                QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
            else if (how == "Esc")
                QTest::keyClick(&edit, Qt::Key_Escape);
            else if (how == "close box")
                dialog.close();
            else
                QTest::mouseClick(dialog.findChild<QPushButton*>(how == "OK" ? "OKButton" : "CancelButton"),
                                  Qt::LeftButton);
        });
        std::string result = kPlaceholder.toStdString();
        const bool answered = InputQuery("Your Search", "Enter Your Search Query :", result);
        QVERIFY(seen.seen);
        QCOMPARE(answered, confirmed);
        // A cancelled query must leave result as it was, not take what was typed before
        // cancelling.
        QCOMPARE(QString::fromStdString(result), confirmed ? value : kPlaceholder);
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        QCOMPARE(seen.caption, "Your Search");
        QCOMPARE(seen.prompt, "Enter Your Search Query :");
        QCOMPARE(seen.text, kPlaceholder);
        QCOMPARE(seen.selected, kPlaceholder);
        QVERIFY(seen.editHasFocus);
        QVERIFY(seen.modal);
        QVERIFY(seen.staysOnTop);
        // A one-pixel difference between the centres is allowed; on failure the message prints the
        // dialog's frame geometry.
        const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((seen.frame.center() - screenCentre).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4")
                                .arg(seen.frame.x())
                                .arg(seen.frame.y())
                                .arg(seen.frame.width())
                                .arg(seen.frame.height())));
    }
};

// QTEST_MAIN creates the QApplication that the real dialogs need.
QTEST_MAIN(TestInputQuery)
#include "test_input_query.moc"
