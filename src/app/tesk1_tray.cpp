// The main window's tray icon and tray menu, and their handlers.

#include "app/tesk1.h"
#include "platform/controls/std_controls.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/forms/TApplication.h"
#include "platform/tray/TCoolTrayIcon.h"
#include "platform/tray/TPopupMenu.h"
#include "resources/brovix_resources.h"

using namespace brovix::platform;

void TForm1::addTrayIcon() {
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Show1 = PopupMenu1->Add("Show1", "S&how");
    HideMe1 = PopupMenu1->Add("HideMe1", "Hi&de Me!");
    TPopupMenu* departments = PopupMenu1->AddSubmenu("Tesk1", "Tesk");
    Tesk1 = departments->menuAction();
    // One entry per page, in page order, as each page's row names it.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const brovix::app::TrayEntry& entry = m_pages[i].layout->trayEntry;
        TMenuItem* item = departments->Add(QString::fromUtf8(entry.name), QString::fromUtf8(entry.caption));
        item->OnClick = [this, item, handler = entry.click] { (this->*handler)(item); };
        DepartmentItems[i] = item;
    }
    Exit1 = PopupMenu1->Add("Exit1", "E&xit");
    Show1->OnClick = [this] { Show1Click(Show1); };
    HideMe1->OnClick = [this] { HideMe1Click(HideMe1); };
    Exit1->OnClick = [this] { Exit1Click(Exit1); };

    CoolTrayIcon1 = new TCoolTrayIcon(this);
    CoolTrayIcon1->setObjectName("CoolTrayIcon1");
    CoolTrayIcon1->SetIcon(brovix::resources::programIcon());
    CoolTrayIcon1->SetPopupMenu(PopupMenu1);
    CoolTrayIcon1->SetMinimizeToTray(true);
    CoolTrayIcon1->OnClick = [this] { CoolTrayIcon1Click(CoolTrayIcon1); };
    CoolTrayIcon1->SetIconVisible(true);
}

void TForm1::showDepartment(int pageIndex) {
    Show();
    PageControl1->SetActivePageIndex(pageIndex);
}

void TForm1::CoolTrayIcon1Click(QObject* /*Sender*/) {
    Show();
}
void TForm1::Show1Click(QObject* /*Sender*/) {
    Show();
}
void TForm1::HideMe1Click(QObject* /*Sender*/) {
    Hide();
}

void TForm1::Computers1Click(QObject* /*Sender*/) {
    showDepartment(0);
}
void TForm1::BedAndBath1Click(QObject* /*Sender*/) {
    showDepartment(1);
}
void TForm1::Clothes1Click(QObject* /*Sender*/) {
    showDepartment(2);
}
void TForm1::GiftAndToys1Click(QObject* /*Sender*/) {
    showDepartment(3);
}
void TForm1::HomeAppliance1Click(QObject* /*Sender*/) {
    showDepartment(4);
}
void TForm1::Houseware1Click(QObject* /*Sender*/) {
    showDepartment(5);
}
void TForm1::JewellryAndWatch1Click(QObject* /*Sender*/) {
    showDepartment(6);
}
void TForm1::Luggage1Click(QObject* /*Sender*/) {
    showDepartment(7);
}
void TForm1::Health1Click(QObject* /*Sender*/) {
    showDepartment(8);
}
void TForm1::Sport1Click(QObject* /*Sender*/) {
    showDepartment(9);
}
void TForm1::Top10Products1Click(QObject* /*Sender*/) {
    showDepartment(10);
}
void TForm1::Worldstock1Click(QObject* /*Sender*/) {
    showDepartment(11);
}

void TForm1::Exit1Click(QObject* /*Sender*/) {
    using brovix::dialogs::MessageAnswer;
    if (brovix::dialogs::askConfirmation("Are you sure to quit Brovix now?") != MessageAnswer::Yes)
        return;
    brovix::dialogs::showInformation("Exiting Brovix! Thank you...");
    // The loop ends; the windows, and with the main window the tray icon, go
    // as the program ends.
    if (TApplication* application = TApplication::Instance())
        application->Terminate();
}
