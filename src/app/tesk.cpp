// Brovix: the program's entry and its start-up, step by step.

#include "app/splash_tesk.h"
#include "app/tesk1.h"
#include "app/tesk_brand_products.h"
#include "app/tesk_search_query.h"
#include "common/contract.h"
#include "platform/data/read_ahead.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/display_choice.h"
#include "platform/shell/desktop_notification.h"
#include "platform/system/com.h"
#include "platform/system/named_mutex.h"
#include "resources/brovix_resources.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using brovix::platform::TApplication;

namespace {

// Started from the desktop's menu, the program's error output goes where the
// user never looks: the desktop's notification says it too.
void reportNoDisplay(const std::string& cause) {
    std::fprintf(stderr, "Brovix cannot start: %s.\n", cause.c_str());
    if (!::isatty(STDERR_FILENO))
        brovix::shell::notifyDesktop("Brovix cannot start", cause + ".");
}

} // namespace

int main(int argc, char** argv) {
    // Without a display nothing the program does can be seen: say why, once,
    // and where the user will see it.
    const brovix::platform::DisplayChoice display =
        brovix::platform::chooseDisplay(brovix::platform::probeDisplays());
    if (!display.usable()) {
        reportNoDisplay(display.error);
        return 1;
    }
    TApplication Application(argc, argv, display.platform);
    Application.SetIcon(brovix::resources::programIcon());

    // One copy per logon session. The application keeps the handle until
    // every window has gone, so the lock goes only with the process; any
    // result but "someone else holds it" (including a lock that cannot be
    // made) lets this copy run.
    brovix::win::HANDLE mutex = brovix::win::CreateMutexA(nullptr, false, "OneCopyMutex");
    if (brovix::win::WaitForSingleObject(mutex, 0) == brovix::win::WAIT_TIMEOUT) {
        brovix::dialogs::showInformation("Brovix has been running !");
        return 0;
    }
    Application.HoldUntilExit(std::move(mutex));

    brovix::win::CoInitialize(nullptr);
    Application.Initialize();

    auto splash = std::make_unique<TSplashForm>();
    SplashForm = splash.get();
    SplashForm->Show();
    SplashForm->repaint();
    // Every table the windows open is read at once from here, while the
    // splash shows; each data set takes its own table as its window opens
    // it, in the windows' order, so what the user sees is as if read one by
    // one. What is not read ahead is read as the data set opens.
    auto readAhead = std::make_unique<brovix::data::ReadAhead>(
        std::string(brovix::contract::kCatalogConnectionString),
        std::vector<std::string>(brovix::contract::kCommandTexts.begin(),
                                 brovix::contract::kCommandTexts.end()));
    // The splash stays for at least one tick of its timer, however fast the
    // windows are built, and until its picture is on screen.
    // The readers' replies are collected meanwhile: a short wait for them
    // leaves the processors to the readers rather than to this loop.
    while (SplashForm->Timer1->Enabled() || !SplashForm->PictureShown()) {
        Application.ProcessMessages();
        readAhead->pump(std::chrono::milliseconds(5));
    }

    Application.SetTitle("Brovix");
    try {
        Application.CreateForm(Form1);
        Application.CreateForm(Form2);
        Application.CreateForm(Pf_form);
        Application.CreateForm(carba_form);
        Application.CreateForm(fujitsu_form);
        Application.CreateForm(dell_form);
        Application.CreateForm(toshiba_form);
    } catch (const std::exception& error) {
        // The splash stays on screen until the box is closed.
        readAhead.reset();
        return Application.ShowFatalError(error);
    }
    readAhead.reset();

    SplashForm->Hide();
    splash.reset();
    SplashForm = nullptr; // nothing may reach the destroyed window through it

    const int exitCode = Application.Run();
    brovix::win::CoUninitialize();
    return exitCode;
}
