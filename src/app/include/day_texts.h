#pragma once

#include <QString>

#include <array>

// The month's content: one gardening recommendation for each day of September 2011.
// Positions run from 0 to 29; position p belongs to day p + 1.
class TDayTexts
{
public:
    static constexpr int Count = 30;

    // Stores the compiled-in texts. They are literals: the table refers to them, it never
    // allocates or copies text.
    void Fill();

    const QString& Text(int position) const { return m_texts[static_cast<std::size_t>(position)]; }
    static QString Label(int position) { return QString::number(position + 1); }

private:
    std::array<QString, Count> m_texts;
};
