#pragma once

class QWidget;

namespace brovix::platform {

/// Paints a framed widget's frame band (between rect() and contentsRect())
/// again, over whole device pixels, when the screen's scale is fractional.
///
/// The style draws its one-pixel frame line in logical coordinates; at a
/// scale such as 1.5 the line falls between device pixels wherever the
/// widget stands at an odd position, and the rasteriser then draws none of
/// it, while the children (a scroll area's viewport and scroll bars) are
/// placed on rounded device pixels of their own. Filling every device pixel
/// the band touches, before the children paint, leaves each edge at least
/// one pixel wide and no gap between the frame and what it frames. At whole
/// scales the style's own frame is left as it is.
///
/// Call from the widget's paint handling, after the widget has drawn itself.
void mendFrameAtFractionalScale(QWidget& widget);

} // namespace brovix::platform
