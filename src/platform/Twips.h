#pragma once

#include <QRect>
#include <QtMath>

class QWidget;

namespace trelvane {

// Positions and sizes of windows and controls are held in twips: 15 twips make one pixel.
inline constexpr float TwipsPerPixel = 15.0f;

inline int twipsToPixels(double twips)
{
    return qRound(twips / TwipsPerPixel);
}
inline float pixelsToTwips(int pixels)
{
    return float(pixels) * TwipsPerPixel;
}

struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    QRect toPixels() const
    {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                     twipsToPixels(height));
    }
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// Places a control at a position and size in twips; the twips are kept with the control, so
// what a handler wrote reads back exactly, without the rounding to whole pixels.
void placeTwips(QWidget *control, const TwipsRect &rect);
TwipsRect twipsGeometry(const QWidget *control);

} // namespace trelvane
