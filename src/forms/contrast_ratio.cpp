#include "contrast_ratio.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Forms {

namespace {

// Relative luminance as WCAG defines it: the sRGB channels made linear, weighted by how bright
// the eye sees each.
double Luminance(const QColor& colour)
{
    const auto channel = [](float value) {
        return value <= 0.04045f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace Forms
