#include "platform/forms/display_choice.h"

#include "common/text.h"
#include "platform/forms/display_answers.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace brovix::platform {
namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

bool waylandPluginInstalled() {
    QStringList folders;
    if (const auto platformPath = environment("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << QString::fromLocal8Bit(platformPath->c_str());
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        if (const std::string_view name = list.substr(0, semicolon); !name.empty())
            names.emplace_back(name);
        list.remove_prefix(semicolon == std::string_view::npos ? list.size() : semicolon + 1);
    }
    return names;
}

// Whether the compositor's answer can change the choice: X11 is taken
// wherever an X server answers, unless the user chose a platform.
bool waylandMatters(const DisplayProbe& probe) {
    if (probe.userPlatform)
        return std::string_view(*probe.userPlatform).find("wayland") != std::string_view::npos;
    return !probe.x11Reachable;
}

bool x11Usable(const DisplayProbe& probe) {
    return probe.x11Display && probe.x11Reachable;
}

bool waylandUsable(const DisplayProbe& probe) {
    return probe.waylandReachable && probe.waylandPluginInstalled;
}

std::string x11Cause(const DisplayProbe& probe) {
    if (!probe.x11Display)
        return "DISPLAY is not set";
    return "the X display " + text::quoted(*probe.x11Display) + " cannot be opened";
}

std::string waylandCause(const DisplayProbe& probe) {
    if (!probe.waylandReachable)
        return probe.waylandNamed ? "no Wayland compositor answers on " + text::quoted(probe.waylandDisplay)
                                  : "WAYLAND_DISPLAY is not set";
    return "the Wayland display " + text::quoted(probe.waylandDisplay) +
           " needs the toolkit's Wayland plugin (Debian package qt6-wayland), which is not installed";
}

} // namespace

DisplayProbe probeDisplays(std::chrono::milliseconds limit) {
    // Each display gets its own time: one that does not answer is taken as
    // absent, as a frozen server would otherwise hold start-up for ever.
    const auto deadline = [limit] { return std::chrono::steady_clock::now() + limit; };
    DisplayProbe probe;
    probe.userPlatform = environment("QT_QPA_PLATFORM");
    probe.x11Display = environment("DISPLAY");
    probe.x11Reachable = probe.x11Display && x11ServerAnswers(*probe.x11Display, deadline());
    probe.waylandPluginInstalled = waylandPluginInstalled();

    // Where the Wayland client library looks: a socket handed over, or
    // WAYLAND_DISPLAY (default "wayland-0"), relative to XDG_RUNTIME_DIR
    // unless it is a path.
    const auto named = environment("WAYLAND_DISPLAY");
    const bool handedOver = environment("WAYLAND_SOCKET").has_value();
    probe.waylandNamed = named || handedOver;
    probe.waylandDisplay = named.value_or("wayland-0");
    if (handedOver) {
        probe.waylandReachable = true;
    } else if (!waylandMatters(probe)) {
        // Not asked: the choice does not depend on its answer.
    } else if (probe.waylandDisplay.front() == '/') {
        probe.waylandReachable = compositorAnswers(probe.waylandDisplay, deadline());
    } else if (const auto runtime = environment("XDG_RUNTIME_DIR")) {
        probe.waylandReachable = compositorAnswers(*runtime + "/" + probe.waylandDisplay, deadline());
    }
    return probe;
}

DisplayChoice chooseDisplay(const DisplayProbe& probe) {
    if (probe.userPlatform) {
        // The toolkit tries the names of a list in turn. Only X11 and
        // Wayland are checked here; any other platform (offscreen, VNC, ...)
        // is the toolkit's to judge.
        std::vector<std::string> causes;
        for (const std::string& name : splitList(*probe.userPlatform)) {
            if (name == "xcb" && !x11Usable(probe))
                causes.push_back(x11Cause(probe));
            else if (name == "wayland" && !waylandUsable(probe))
                causes.push_back(waylandCause(probe));
            else
                return {};
        }
        if (causes.empty())
            return {};
        std::string error =
            "the platform chosen in QT_QPA_PLATFORM (" + *probe.userPlatform + ") cannot be used: ";
        for (std::size_t i = 0; i < causes.size(); ++i)
            error += (i ? "; " : "") + causes[i];
        return {{}, error};
    }
    if (x11Usable(probe))
        return {"xcb", {}};
    if (waylandUsable(probe))
        return {"wayland", {}};
    if (!probe.x11Display && !probe.waylandNamed && !probe.waylandReachable)
        return {{}, "no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"};
    std::string error = "no display can be used: " + x11Cause(probe);
    if (probe.waylandNamed || probe.waylandReachable)
        error += "; " + waylandCause(probe);
    return {{}, error};
}

} // namespace brovix::platform
