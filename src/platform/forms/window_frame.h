#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace brovix::platform {

/// The frame the window manager has put around a top-level window, as the
/// window manager itself announces it (_NET_FRAME_EXTENTS on X11). Empty
/// until the window is framed, and always empty without X11 or without a
/// window manager. Qt's own frame geometry is not used: while the window
/// manager is still building the frame Qt can report a frame smaller than
/// the window, and it may not notice the finished frame until the window is
/// next moved.
std::optional<QMargins> windowManagerFrame(const QWidget& window);

} // namespace brovix::platform
