#pragma once

class QColor;

namespace Forms {

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white): what the form
// layer keeps a label's coloured text readable by, and what a test can measure drawn text with.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace Forms
