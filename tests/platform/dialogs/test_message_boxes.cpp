/*
 * Checks the message boxes along two paths. With MessageBoxSeam installed and holding scripted
 * answers, the public show and ask functions record what they would show and return queued
 * answers. With the seam cleared, the real modal box shows, and answerWhenShown, polling on a
 * timer, records how it looks and presses a key. showByKind maps each MessageKind to its public
 * function so table rows can name a kind. init clears the seam before each test function, so
 * answers scripted by one test never reach the next.
 */
#include "platform/dialogs/application_error.h"
#include "platform/dialogs/message_boxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

using namespace brovix::dialogs;

// The enums must be declared as metatypes so QTest::addColumn and QFETCH can carry them in data
// tables.
Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(MessageAnswer)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

namespace sample {
// Gives errorClassNames a type declared inside named and anonymous namespaces, to check how its
// full name is spelled.
struct CatalogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
} // namespace sample

// Shows the box of `kind` through the public function; returns its answer.
MessageAnswer showByKind(MessageKind kind, const QString& text) {
    // Only confirmation returns the answer chosen; for the other kinds Ok is returned, since those
    // boxes offer only OK. The last return is reached only for a value outside the listed kinds.
    switch (kind) {
    case MessageKind::Information:
        showInformation(text);
        return MessageAnswer::Ok;
    case MessageKind::Confirmation:
        return askConfirmation(text);
    case MessageKind::Error:
        // The caption passed here is the one the looks table expects for the error kind.
        showErrorBox("Brovix", text.toStdString());
        return MessageAnswer::Ok;
    case MessageKind::ApplicationError:
        showApplicationError(text.toStdString());
        return MessageAnswer::Ok;
    }
    return MessageAnswer::Ok;
}

/// What a real box looked like when the user answered it.
struct Observed {
    bool seen = false;
    QString objectName;
    QString caption;
    QString label;
    Qt::TextFormat textFormat = Qt::AutoText;
    QRect frame;
    // Object name of the default button, the one Return triggers; answeredByKeyboard expects it to
    // be the first button.
    QString focusButton;
    QStringList buttonNames;
    bool aboveAll = false; // stays on top and is the active window
};

// Allows a one-pixel Manhattan distance between the frame's centre and the primary screen's
// centre.
bool centredOnScreen(const QRect& frame) {
    return (frame.center() - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength() <= 1;
}

/// Waits (on a timer, without sleeping) for a modal message box and answers it with `key`.
/// A box just mapped may not be active or in its final place yet: that is
/// waited for too, for a while, and what is seen then is recorded.
void answerWhenShown(QObject* owner, Qt::Key key, Observed& seen) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    // Shared so the copy held by the lambda keeps its start time across ticks; it starts on the
    // first tick the box is visible. A box that is active and centred is answered at once;
    // otherwise it is recorded and answered after 5000 ms anyway, so the test fails on its checks
    // instead of hanging.
    auto settling = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, owner, [timer, key, &seen, settling] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (!settling->isValid())
            settling->start();
        if (!(box->isActiveWindow() && centredOnScreen(box->frameGeometry())) && settling->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        seen.seen = true;
        seen.objectName = box->objectName();
        seen.caption = box->windowTitle();
        // The text label is found by the object name qt_msgbox_label; without it the text stays
        // empty and the format AutoText, so the comparisons fail instead of crashing.
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        seen.label = label != nullptr ? label->text() : QString();
        seen.textFormat = label != nullptr ? label->textFormat() : Qt::AutoText;
        seen.frame = box->frameGeometry();
        seen.aboveAll = (box->windowFlags() & Qt::WindowStaysOnTopHint) && box->isActiveWindow();
        for (const QAbstractButton* button : box->buttons())
            seen.buttonNames << button->objectName();
        if (const QPushButton* def = box->defaultButton())
            seen.focusButton = def->objectName();
        // The key goes to the box itself: per the test rows, Return takes the default button,
        // Escape gives No or OK, and N answers No.
        QTest::keyClick(box, key);
    });
    timer->start();
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so queued answers and records from one test never leak into
    // the next.
    void init() { MessageBoxSeam::install().clear(); }

    // What each kind of box looks like, read through the seam.
    void looks_data() {
        // The "&" in button texts marks the mnemonic letter. Only the confirmation box has two
        // buttons; the error box's caption is whatever the caller passes to showErrorBox.
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("information") << MessageKind::Information << "InformationBox"
                                     << "Information" << QMessageBox::Information << QStringList{"OK"}
                                     << "OK";
        QTest::newRow("confirmation")
            << MessageKind::Confirmation << "ConfirmBox"
            << "Confirm" << QMessageBox::Question << QStringList{"&Yes", "&No"} << "&Yes";
        QTest::newRow("error") << MessageKind::Error << "ErrorBox"
                               << "Brovix" << QMessageBox::Critical << QStringList{"OK"} << "OK";
        QTest::newRow("application error")
            << MessageKind::ApplicationError << "ApplicationErrorBox"
            << "Application Error" << QMessageBox::Critical << QStringList{"OK"} << "OK";
    }
    void looks() {
        QFETCH(MessageKind, kind);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);

        MessageBoxSeam& seam = MessageBoxSeam::install();
        // One scripted answer for one box: afterwards none may be left pending and exactly one
        // record may exist. The text is recorded with no full stop added, even for the error kind,
        // since it ends in '!', which sorts below '.'.
        seam.setNextAnswer(MessageAnswer::Ok);
        showByKind(kind, "Brovix has been running !");
        QCOMPARE(seam.pendingAnswers(), 0);
        QCOMPARE(seam.shown().size(), 1u);
        const ShownMessage& shown = seam.shown().front();
        QCOMPARE(shown.kind, kind);
        QCOMPARE(shown.objectName, objectName);
        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.icon, icon);
        QCOMPARE(shown.buttons, buttons);
        QCOMPARE(shown.defaultButton, defaultButton);
        QCOMPARE(shown.text, "Brovix has been running !");
    }

    // Answers queue in order, the second argument repeating one: No once, then Yes twice, each box
    // using up one.
    void scriptedAnswersInOrder() {
        MessageBoxSeam& seam = MessageBoxSeam::install();
        QCOMPARE(&seam, MessageBoxSeam::find());
        seam.setNextAnswer(MessageAnswer::No);
        seam.setNextAnswer(MessageAnswer::Yes, 2);
        QCOMPARE(askConfirmation("Exit?"), MessageAnswer::No);
        QCOMPARE(askConfirmation("Exit?"), MessageAnswer::Yes);
        QCOMPARE(askConfirmation("Exit?"), MessageAnswer::Yes);
        QCOMPARE(seam.shown().size(), 3u);
        QCOMPARE(seam.pendingAnswers(), 0);
    }

    // The error box appends a full stop when the message's last byte sorts after '.'.
    void errorBoxFullStop_data() {
        // Worked through: 'd', '2', '/' (0x2F) and the last UTF-8 byte of é (0xA9) compare above
        // '.' (0x2E), so a stop is added; ')' (0x29), '!' (0x21) and ' ' (0x20) compare below, and
        // a text already ending in '.' gets no second one.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QByteArray("Table not found") << "Table not found.";
        QTest::newRow("full stop") << QByteArray("Done.") << "Done.";
        QTest::newRow("bracket") << QByteArray("Failed (42)") << "Failed (42)";
        QTest::newRow("exclamation") << QByteArray("Stop!") << "Stop!";
        QTest::newRow("blank") << QByteArray("Trailing ") << "Trailing ";
        QTest::newRow("digit") << QByteArray("Code 42") << "Code 42.";
        QTest::newRow("slash") << QByteArray("path/") << "path/.";
        QTest::newRow("non-ascii") << QByteArray("Caf\xc3\xa9") << u"Caf\u00e9."_qs;
        QTest::newRow("empty") << QByteArray() << "";
    }
    void errorBoxFullStop() {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        MessageBoxSeam& seam = MessageBoxSeam::install();
        seam.setNextAnswer(MessageAnswer::Ok);
        // The string_view is built from data and size so the bytes pass through unchanged, and the
        // empty QByteArray gives an empty message.
        showErrorBox("Brovix", std::string_view(message.constData(), message.size()));
        QCOMPARE(seam.shown().back().text, shown);
    }

    void applicationErrorText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("expected");
        // The expected text is "Exception <class> in module <module> at <address>." with the
        // address as 16 upper-case hex digits, then a newline and the message with a full stop
        // added; an empty message leaves only the first line and its newline.
        QTest::newRow("message") << QByteArray("Provider cannot be found")
                                 << QByteArray(
                                        "Exception EOleException in module brovix at 00000000004A1B2C.\n"
                                        "Provider cannot be found.");
        QTest::newRow("empty message")
            << QByteArray() << QByteArray("Exception EOleException in module brovix at 00000000004A1B2C.\n");
    }
    void applicationErrorText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        const std::string text =
            brovix::dialogs::applicationErrorText("EOleException", "brovix", 0x4A1B2C, message.toStdString());
        QCOMPARE(QByteArray::fromStdString(text), expected);
    }

    // The name must come from the object's dynamic type: passed as a std::exception&, the
    // CatalogError still reports its full name with its namespaces.
    void errorClassNames() {
        QCOMPARE(QString::fromStdString(errorClassName(std::runtime_error("x"))), "std::runtime_error");
        const sample::CatalogError error("x");
        const std::exception& asBase = error;
        QCOMPARE(QString::fromStdString(errorClassName(asBase)),
                 "(anonymous namespace)::sample::CatalogError");
    }

    // Real boxes, answered from the keyboard once they are on screen.
    void answeredByKeyboard_data() {
        // The key column is an int because Qt::Key has no metatype declared here; it is cast back
        // before use.
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("buttonNames");
        QTest::newRow("confirm, Return takes the default")
            << MessageKind::Confirmation << int(Qt::Key_Return) << MessageAnswer::Yes
            << QStringList{"YesButton", "NoButton"};
        QTest::newRow("confirm, Escape says no") << MessageKind::Confirmation << int(Qt::Key_Escape)
                                                 << MessageAnswer::No << QStringList{"YesButton", "NoButton"};
        QTest::newRow("confirm, N says no") << MessageKind::Confirmation << int(Qt::Key_N)
                                            << MessageAnswer::No << QStringList{"YesButton", "NoButton"};
        QTest::newRow("information, Return") << MessageKind::Information << int(Qt::Key_Return)
                                             << MessageAnswer::Ok << QStringList{"OKButton"};
        QTest::newRow("error, Escape")
            << MessageKind::Error << int(Qt::Key_Escape) << MessageAnswer::Ok << QStringList{"OKButton"};
        QTest::newRow("application error, Return") << MessageKind::ApplicationError << int(Qt::Key_Return)
                                                   << MessageAnswer::Ok << QStringList{"OKButton"};
    }
    void answeredByKeyboard() {
        QFETCH(MessageKind, kind);
        QFETCH(int, key);
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, buttonNames);

        MessageBoxSeam::install().clear(); // no scripted answer: the real box shows
        Observed seen;
        answerWhenShown(this, static_cast<Qt::Key>(key), seen);
        // The markup and '&' show that the label treats the text as plain text: it must appear
        // unchanged, with '.' added only for the error kind, and with PlainText format.
        const QString text = "Catalog <b>tesk</b> & more";
        // answerWhenShown was armed before this call, since showByKind blocks until the box is
        // answered.
        QCOMPARE(showByKind(kind, text), answer);

        QVERIFY(seen.seen);
        QVERIFY(seen.aboveAll);
        QCOMPARE(seen.buttonNames, buttonNames);
        QCOMPARE(seen.focusButton, buttonNames.front());
        QCOMPARE(seen.label, kind == MessageKind::Error ? text + "." : text);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY2(centredOnScreen(seen.frame), qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                                             .arg(seen.frame.x())
                                                             .arg(seen.frame.y())
                                                             .arg(seen.frame.width())
                                                             .arg(seen.frame.height())));
        // Once answered no modal widget may remain, so the box is gone before the next row runs.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The box is only built, not shown: its accessible name is the caption, its description the
    // text, and the Yes and No buttons' names leave out the '&' of their texts.
    void accessibleNames() {
        const auto box = createMessageBox(MessageKind::Confirmation, "Confirm", "Exit?");
        QCOMPARE(box->accessibleName(), "Confirm");
        QCOMPARE(box->accessibleDescription(), "Exit?");
        QCOMPARE(box->findChild<QPushButton*>("YesButton")->accessibleName(), "Yes");
        QCOMPARE(box->findChild<QPushButton*>("NoButton")->accessibleName(), "No");
    }
};

// QTEST_MAIN creates the QApplication that the real boxes need.
QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
