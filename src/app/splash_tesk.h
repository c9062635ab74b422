#pragma once

#include "platform/forms/TForm.h"
#include "platform/forms/TTimer.h"

#include <QElapsedTimer>
#include <chrono>

class QLabel;

/// The splash window: the product banner, shown while the windows are built.
class TSplashForm : public brovix::platform::TForm {
    Q_OBJECT

public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Image1;
    brovix::platform::TTimer* Timer1;

    void Timer1Timer();

    /// Whether the picture has been painted on screen since the window was
    /// shown, or so long has passed (kPaintWait) that a display that never
    /// shows it cannot hold start-up up.
    bool PictureShown() const;

    static constexpr std::chrono::milliseconds kPaintWait{3000};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer m_sinceShown;
    bool m_painted = false;
};

extern TSplashForm* SplashForm;
