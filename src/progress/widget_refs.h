// Forward declarations of the overlay's widget kinds, for headers that only hold references
// to widgets (the retention managers and the level map), so including them stays light.
#pragma once

namespace platform {
class Widget;
class TextWidget;
class ImageWidget;
class ButtonWidget;
class ScrollWidget;
}  // namespace platform
