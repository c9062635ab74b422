#pragma once

#include "app/tesk1_builder.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/forms/TForm.h"
#include "platform/forms/data_error_box.h"

#include <array>

namespace brovix::platform {
class TBitBtn;
class TButton;
class TCoolTrayIcon;
class TMenuItem;
class TPageControl;
class TPopupMenu;
} // namespace brovix::platform

class QAction;

/// The main window: the Search button over twelve department pages, each
/// browsing one department table of the catalog.
class TForm1 : public brovix::platform::TForm {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    brovix::platform::TBitBtn* BitBtn1;
    brovix::platform::TPageControl* PageControl1;
    brovix::platform::TButton* Button1; ///< Clothes: Paul Frederick
    brovix::platform::TButton* Button2; ///< Clothes: Carbarella
    brovix::platform::TButton* Button3; ///< Computers: Fujitsu
    brovix::platform::TButton* Button4; ///< Computers: Dell
    brovix::platform::TButton* Button5; ///< Computers: Toshiba

    /// Page `number` (1 to 12), as built from its layout.
    brovix::app::DepartmentPage& Page(int number) { return m_pages.at(std::size_t(number - 1)); }

    // The more-info links: the current record's product link becomes the
    // link's target and its photo loads; the link then opens the target.
    void HyperLink1Click(QObject* Sender);
    void HyperLink2Click(QObject* Sender);
    void HyperLink3Click(QObject* Sender);
    void HyperLink4Click(QObject* Sender);
    void HyperLink5Click(QObject* Sender);
    void HyperLink6Click(QObject* Sender);
    void HyperLink7Click(QObject* Sender);
    void HyperLink8Click(QObject* Sender);
    void HyperLink9Click(QObject* Sender);
    void HyperLink10Click(QObject* Sender);
    void HyperLink11Click(QObject* Sender);
    void HyperLink12Click(QObject* Sender);

    // The record navigators, after the move: the new record's photo loads.
    using TNavigateBtn = brovix::platform::TNavigateBtn;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator2Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator3Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator4Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator5Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator6Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator7Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator8Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator9Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator10Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator11Click(QObject* Sender, TNavigateBtn Button);
    void DBNavigator12Click(QObject* Sender, TNavigateBtn Button);

    // The Search button: asks for a keyword and shows the retailer's results
    // for it in the search window. Cancelling the prompt changes nothing.
    void BitBtn1Click(QObject* Sender);

    // The brand buttons: each shows its brand window, or only brings it to
    // the front when it is open already.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);

    // The tray icon and its menu.
    brovix::platform::TCoolTrayIcon* CoolTrayIcon1;
    brovix::platform::TPopupMenu* PopupMenu1;
    brovix::platform::TMenuItem* Show1;
    brovix::platform::TMenuItem* HideMe1;
    QAction* Tesk1; ///< opens the submenu of department entries
    brovix::platform::TMenuItem* Exit1;
    /// The department entries Computers1 .. Worldstock1, in page order.
    std::array<brovix::platform::TMenuItem*, brovix::app::kPageCount> DepartmentItems;

    // A click on the icon and "Show" show this window; "Hide Me!" hides it.
    void CoolTrayIcon1Click(QObject* Sender);
    void Show1Click(QObject* Sender);
    void HideMe1Click(QObject* Sender);
    // The department entries: show this window, then select the entry's page.
    void Computers1Click(QObject* Sender);
    void BedAndBath1Click(QObject* Sender);
    void Clothes1Click(QObject* Sender);
    void GiftAndToys1Click(QObject* Sender);
    void HomeAppliance1Click(QObject* Sender);
    void Houseware1Click(QObject* Sender);
    void JewellryAndWatch1Click(QObject* Sender);
    void Luggage1Click(QObject* Sender);
    void Health1Click(QObject* Sender);
    void Sport1Click(QObject* Sender);
    void Top10Products1Click(QObject* Sender);
    void Worldstock1Click(QObject* Sender);
    // Quits after the user confirms, and after thanking them.
    void Exit1Click(QObject* Sender);

private:
    void attachPageHandlers();
    void addTrayIcon();
    void showDepartment(int pageIndex);

    brovix::platform::DataErrorBox m_dataErrors;
    std::array<brovix::app::DepartmentPage, brovix::app::kPageCount> m_pages;
};

extern TForm1* Form1;
