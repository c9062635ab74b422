#pragma once

// Sizes and places in the rows that describe the windows, in pixels.

namespace brovix::app {

struct Size {
    int width = 0, height = 0;
};

struct Point {
    int x = 0, y = 0;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

} // namespace brovix::app
