#pragma once

#include "platform/forms/window_frame.h"

#include <QApplication>
#include <QShowEvent>
#include <QWidget>
#include <utility>

namespace brovix::dialogs {

/// A modal box of the program (message boxes, the input query): modal to the
/// whole application, above every other window of the program, stay-on-top
/// ones included, so that it can never open hidden under one; centred on the
/// screen with the window manager's frame each time it shows; and given the
/// keyboard as it shows.
template <typename Dialog> class ModalBox : public Dialog {
public:
    /// `frame`: the box's window flags, or none for the dialog's own.
    explicit ModalBox(Qt::WindowFlags frame = {}) : m_centring(new platform::ScreenCentring(*this)) {
        // Modality first: a message box's own setWindowModality() sets its
        // window flags anew.
        this->setWindowModality(Qt::ApplicationModal);
        this->setWindowFlags((frame ? frame : this->windowFlags()) | Qt::WindowStaysOnTopHint);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // Where the program cannot place it (Wayland), the box is at least
        // tied to the window it was asked from (or the main window), which
        // the compositor may centre it on.
        if (platform::onWayland()) {
            QWidget* active = QApplication::activeWindow();
            platform::makeWaylandTransient(*this, active && active != this ? active : platform::mainWindow());
        }
        Dialog::showEvent(event); // settles the box's size first
        m_centring->centre(true);
        this->raise();
        this->activateWindow();
    }

private:
    platform::ScreenCentring* m_centring; // child object
};

} // namespace brovix::dialogs
