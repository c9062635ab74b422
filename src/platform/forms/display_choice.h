#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace brovix::platform {

/// What the session offers to show windows on, as found before the toolkit
/// starts.
struct DisplayProbe {
    std::optional<std::string>
        userPlatform;                      ///< the toolkit platform the user chose (QT_QPA_PLATFORM), if any
    std::optional<std::string> x11Display; ///< DISPLAY, if set
    bool x11Reachable = false;             ///< an X server answers on it
    std::string waylandDisplay;            ///< the Wayland socket looked for (WAYLAND_DISPLAY or its default)
    bool waylandNamed = false;             ///< WAYLAND_DISPLAY or WAYLAND_SOCKET is set
    bool waylandReachable = false;         ///< a compositor answers on it (asked only when
                                           ///< that can change the choice)
    bool waylandPluginInstalled = false;   ///< the toolkit can speak Wayland
};

/// The toolkit platform to start on, or why there is none.
struct DisplayChoice {
    /// "xcb" or "wayland"; empty: the toolkit's own choice (the user's).
    std::string platform;
    /// Set when no display can be used: the cause, as one sentence without
    /// its full stop.
    std::string error;

    [[nodiscard]] bool usable() const { return error.empty(); }
};

/// How long a display is given to answer the probe.
inline constexpr std::chrono::milliseconds kDisplayProbeLimit{2000};

/// Looks at the environment and at the displays it names: connects to the
/// X server and to the Wayland socket, and looks for the toolkit's Wayland
/// plugin. A display that has not answered within `limit` is taken as not
/// answering, so that a frozen server cannot hold start-up.
DisplayProbe probeDisplays(std::chrono::milliseconds limit = kDisplayProbeLimit);

/// X11 wherever an X server answers (XWayland in a Wayland session), as the
/// program's windows rely on what X11 lets a program do: place its windows,
/// keep brand windows on top, find the notification area. Wayland only when
/// there is no X server. A platform the user chose is kept; when it is X11
/// or Wayland and cannot be used, the cause is told.
DisplayChoice chooseDisplay(const DisplayProbe& probe);

} // namespace brovix::platform
