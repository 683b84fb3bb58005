// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace trelvane {

// Positions and sizes of windows and controls are held in twips: 15 twips make one pixel.
inline constexpr float TwipsPerPixel = 15.0f;

inline int twipsToPixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}
inline float pixelsToTwips(int pixels)
{
    return float(pixels) * TwipsPerPixel;
}

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect &, const PixelRect &) = default;

    // Whether the two share a pixel.
    bool overlaps(const PixelRect &other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    PixelRect toPixels() const
    {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                twipsToPixels(height)};
    }
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

} // namespace trelvane
