#include "platform/controls/TDBNavigator.h"

#include "platform/controls/nav_button.h"
#include "platform/data/TDataSource.h"
#include "platform/forms/TApplication.h"

#include <QShortcut>
#include <QStringList>

namespace brovix::platform {

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const TNavigateBtn kind = VisibleButtons[i];
        m_buttons[i] = new NavButton(*this, kind); // owned by this widget
        // The first key is the button's own (so announced with it); the others
        // are the navigator's, alive, like the button's, only while it is shown.
        const QList<QKeySequence> keys = Keys(kind);
        for (qsizetype k = 1; k < keys.size(); ++k)
            new QShortcut(
                keys[k], this, this, [this, kind] { keyPressed(kind); }, Qt::WindowShortcut);
    }
    SetRepeatTimerFactory(makeQtRepeatTimer);
    updateButtons();
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::SetDataSource(data::TDataSource* source) {
    m_link = std::make_unique<data::TCallbackDataLink>(source, [this](data::DataChange) { updateButtons(); });
    updateButtons();
}

data::TDataSource* TDBNavigator::DataSource() const {
    return m_link ? m_link->DataSource() : nullptr;
}

QList<QKeySequence> TDBNavigator::Keys(TNavigateBtn button) {
    // Alt with the keys that move through a list: no default binding of the
    // toolkit's controls or of the common window managers uses them.
    switch (button) {
    case TNavigateBtn::nbFirst:
        return {QKeySequence(Qt::ALT | Qt::Key_Home)};
    case TNavigateBtn::nbPrior:
        return {QKeySequence(Qt::ALT | Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)};
    case TNavigateBtn::nbNext:
        return {QKeySequence(Qt::ALT | Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)};
    case TNavigateBtn::nbLast:
        return {QKeySequence(Qt::ALT | Qt::Key_End)};
    }
    return {};
}

QString TDBNavigator::KeysText() {
    QStringList parts;
    for (const TNavigateBtn button : VisibleButtons) {
        QStringList keys;
        for (const QKeySequence& key : Keys(button))
            keys << key.toString(QKeySequence::PortableText);
        static constexpr std::array<const char*, 4> kWhat{"first record", "prior record", "next record",
                                                          "last record"};
        parts << keys.join(QStringLiteral(" or ")) + QStringLiteral(": ") +
                     QLatin1String(kWhat[static_cast<std::size_t>(button)]);
    }
    return parts.join(QStringLiteral("; "));
}

void TDBNavigator::keyPressed(TNavigateBtn button) {
    if (Button(button)->isEnabled())
        BtnClick(button);
}

QAbstractButton* TDBNavigator::Button(TNavigateBtn button) const {
    return m_buttons[static_cast<std::size_t>(button)];
}

void TDBNavigator::SetRepeatTimerFactory(const RepeatTimerFactory& factory) {
    if (m_held)
        m_held->cancelHold();
    m_repeat = factory();
    m_repeat->onTimeout = [this] { repeatStep(); };
}

void TDBNavigator::updateButtons() {
    const data::TADODataSet* dataSet = m_link && m_link->Active() ? m_link->DataSet() : nullptr;
    const bool back = dataSet && !dataSet->Bof();
    const bool forward = dataSet && !dataSet->Eof();
    Button(TNavigateBtn::nbFirst)->setEnabled(back);
    Button(TNavigateBtn::nbPrior)->setEnabled(back);
    Button(TNavigateBtn::nbNext)->setEnabled(forward);
    Button(TNavigateBtn::nbLast)->setEnabled(forward);
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    (void)step(button);
}

bool TDBNavigator::step(TNavigateBtn button) {
    if (!m_link || !m_link->Active())
        return true;
    data::TADODataSet& dataSet = *m_link->DataSet();
    switch (button) {
    case TNavigateBtn::nbFirst:
        dataSet.First();
        break;
    case TNavigateBtn::nbPrior:
        dataSet.Prior();
        break;
    case TNavigateBtn::nbNext:
        dataSet.Next();
        break;
    case TNavigateBtn::nbLast:
        dataSet.Last();
        break;
    }
    if (!OnClick)
        return true;
    return dispatchEvent([this, button] { OnClick(button); });
}

void TDBNavigator::buttonPressed(NavButton& button) {
    if (button.kind() != TNavigateBtn::nbPrior && button.kind() != TNavigateBtn::nbNext)
        return;
    m_held = &button;
    m_repeat->start(kInitRepeatPause);
}

void TDBNavigator::buttonReleased(NavButton& button, bool over) {
    holdEnded();
    if (over && button.isEnabled())
        BtnClick(button.kind());
}

void TDBNavigator::holdEnded() {
    m_held = nullptr;
    m_repeat->stop();
}

void TDBNavigator::repeatStep() {
    NavButton* const button = m_held;
    if (!button)
        return;
    if (!button->isDown() || !button->isEnabled()) {
        m_repeat->start(kRepeatPause); // the pointer is off the button: keep watching
        return;
    }
    // Quiet while the step runs: an error box opened by the handler runs its
    // own event loop, and a timer still armed there would step on behind it.
    m_repeat->stop();
    bool completed = false;
    try {
        completed = step(button->kind());
    } catch (...) {
        button->cancelHold(); // no application to dispatch to: the caller gets the error
        throw;
    }
    if (!completed)
        button->cancelHold();
    else if (m_held == button)
        m_repeat->start(kRepeatPause);
}

void TDBNavigator::resizeEvent(QResizeEvent* /*event*/) {
    layoutButtons();
}

void TDBNavigator::layoutButtons() {
    // Equal widths; the pixels left over go one each to the leftmost buttons.
    const int count = static_cast<int>(m_buttons.size());
    const int base = width() / count;
    const int extra = width() % count;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const int w = base + (i < extra ? 1 : 0);
        m_buttons[static_cast<std::size_t>(i)]->setGeometry(x, 0, w, height());
        x += w;
    }
}

} // namespace brovix::platform
