// What was drawn, read back from the current context's back buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/NxFoundation.h"

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& pixel);

// Within `tolerance` per channel of the colour (0..1 components).
bool Near(const Rgb& pixel, const NxVec3& color, int tolerance = 2);

// One pixel at window coordinates (x, y), y counted up from the bottom row.
Rgb ReadPixel(int x, int y);

// The viewport's pixels, rows from the top.
class Frame {
public:
    static Frame Read();
    Rgb at(int x, int yFromTop) const;
    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    // Pixels of the rectangle [x0, x1) x [y0, y1) (from the top) that match.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& match) const;
    int CountNear(const NxVec3& color, int tolerance = 2) const;

private:
    int frameWidth = 0, frameHeight = 0;
    std::vector<Rgb> pixels;  // row-major, top row first
};
