/*
 * Stores a control's geometry in twips as a dynamic property beside its pixel geometry.
 */
#include "Twips.h"

#include <QVariant>
#include <QWidget>

namespace trelvane {

namespace {
constexpr char TwipsProperty[] = "trelvaneTwips";
}

void placeTwips(QWidget *control, const TwipsRect &rect)
{
    // Stored first, so that a resize handler run by setGeometry() already reads the new twips.
    control->setProperty(TwipsProperty, QVariant::fromValue(rect));
    control->setGeometry(rect.toPixels());
}

TwipsRect twipsGeometry(const QWidget *control)
{
    const QVariant stored = control->property(TwipsProperty);
    if (stored.isValid())
        return stored.value<TwipsRect>();
    // For a control not placed by placeTwips(): 10 pixels read as 150 twips.
    const QRect g = control->geometry();
    return {pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()),
            pixelsToTwips(g.height())};
}

} // namespace trelvane
