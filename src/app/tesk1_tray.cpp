// The main window's tray icon and tray menu, and their handlers.

#include "platform/forms/TApplication.h"
#include "platform/tray/TCoolTrayIcon.h"
#include "platform/tray/TPopupMenu.h"
#include "resources/brovix_resources.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/forms/std_controls.h"
#include "app/tesk1.h"

using namespace brovix::platform;

namespace {

// The department entries, in page order: an entry's position is the index of
// the page it selects. Four captions differ from their tabs on purpose.
struct DepartmentEntry {
    const char* name;
    const char* caption;
    void (TForm1::*handler)(QObject*);
};

constexpr std::array<DepartmentEntry, 12> kDepartmentEntries{{
    {"Computers1", "Computers", &TForm1::Computers1Click},
    {"BedAndBath1", "Bed And Bath", &TForm1::BedAndBath1Click},
    {"Clothes1", "Clothes", &TForm1::Clothes1Click},
    {"GiftAndToys1", "Gift And Toys", &TForm1::GiftAndToys1Click},
    {"HomeAppliance1", "Home Appliance", &TForm1::HomeAppliance1Click},
    {"Houseware1", "Houseware", &TForm1::Houseware1Click},
    {"JewellryAndWatch1", "Jewellry And Watch", &TForm1::JewellryAndWatch1Click},
    {"Luggage1", "Luggage", &TForm1::Luggage1Click},
    {"Health1", "Health", &TForm1::Health1Click},
    {"Sport1", "Sport", &TForm1::Sport1Click},
    {"Top10Products1", "Top 10 Products", &TForm1::Top10Products1Click},
    {"Worldstock1", "Worldstock", &TForm1::Worldstock1Click},
}};

} // namespace

void TForm1::addTrayIcon() {
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Show1 = PopupMenu1->Add("Show1", "S&how");
    HideMe1 = PopupMenu1->Add("HideMe1", "Hi&de Me!");
    TPopupMenu* departments = PopupMenu1->AddSubmenu("Tesk1", "Tesk");
    Tesk1 = departments->menuAction();
    for (std::size_t i = 0; i < kDepartmentEntries.size(); ++i) {
        const DepartmentEntry& entry = kDepartmentEntries[i];
        TMenuItem* item = departments->Add(entry.name, entry.caption);
        item->OnClick = [this, item, handler = entry.handler] { (this->*handler)(item); };
        DepartmentItems[i] = item;
    }
    Exit1 = PopupMenu1->Add("Exit1", "E&xit");
    Show1->OnClick = [this] { Show1Click(Show1); };
    HideMe1->OnClick = [this] { HideMe1Click(HideMe1); };
    Exit1->OnClick = [this] { Exit1Click(Exit1); };

    CoolTrayIcon1 = new TCoolTrayIcon(this);
    CoolTrayIcon1->setObjectName("CoolTrayIcon1");
    CoolTrayIcon1->setIcon(brovix::resources::programIcon());
    CoolTrayIcon1->setPopupMenu(PopupMenu1);
    CoolTrayIcon1->setMinimizeToTray(true);
    CoolTrayIcon1->OnClick = [this] { CoolTrayIcon1Click(CoolTrayIcon1); };
    CoolTrayIcon1->setIconVisible(true);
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
    if (TApplication* application = TApplication::instance())
        application->Terminate();
}
