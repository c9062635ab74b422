#pragma once

#include "TForm.h"
#include "TTimer.h"

class QLabel;

/// The splash window: the product banner, shown while the windows are built.
class TSplashForm : public brovix::platform::TForm {
    Q_OBJECT

public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Image1;
    brovix::platform::TTimer* Timer1;

    void Timer1Timer();
};

extern TSplashForm* SplashForm;
