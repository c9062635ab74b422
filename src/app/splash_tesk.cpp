#include "app/splash_tesk.h"

#include "resources/brovix_resources.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget* parent) : TForm(parent) {
    setObjectName("SplashForm");
    SetCaption("Brovix 1.1");
    SetBorderStyle(BorderStyle::None);
    SetClientSize(637, 164);

    // The picture control is larger than the window; it draws the 637 x 164
    // picture unscaled from its top-left corner, so the picture fills the
    // client area exactly.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAccessibleName("Brovix V.1.1");
    Image1->setGeometry(0, 0, 640, 177);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One picture pixel per screen pixel, at any scale of the screen.
    Image1->setPixmap(brovix::resources::splashPicture(devicePixelRatioF()));
    Image1->installEventFilter(this);

    Timer1 = new brovix::platform::TTimer(this, 100);
    Timer1->setObjectName("Timer1");
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TSplashForm::Timer1Timer() {
    Timer1->SetEnabled(false);
}

bool TSplashForm::PictureShown() const {
    return m_painted || (m_sinceShown.isValid() && m_sinceShown.elapsed() >= kPaintWait.count());
}

void TSplashForm::showEvent(QShowEvent* event) {
    m_painted = false;
    m_sinceShown.start();
    TForm::showEvent(event);
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::Paint && isVisible())
        m_painted = true; // set before the paint: the loop that waits runs after it
    return TForm::eventFilter(watched, event);
}
