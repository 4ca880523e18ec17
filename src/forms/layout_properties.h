#pragma once

#include <QByteArrayView>

// Settings a layout gives that the toolkit's widgets have no property for; the form layer reads
// them after the layout is built. Any other name that is not a real property of its widget is a
// mistake in the layout.
namespace Forms::LayoutProperty {

inline constexpr char OnClick[] = "OnClick"; // handler for a button's, label's or list's click
inline constexpr char OnCreate[] = "OnCreate"; // the form's creation handler
inline constexpr char Position[] = "Position"; // poDesigned or poMainFormCenter
inline constexpr char Left[] = "Left"; // designed place of the outer frame
inline constexpr char Top[] = "Top";
inline constexpr char AutoSize[] = "AutoSize"; // a label that fits its text
inline constexpr char TextColor[] = "TextColor"; // a label's text in this palette colour, e.g. Link

inline bool IsKnown(QByteArrayView name)
{
    for (const char* known : {OnClick, OnCreate, Position, Left, Top, AutoSize, TextColor}) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace Forms::LayoutProperty
