#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <optional>

namespace toolkit {

// Colours are 32-bit values: 0x00BBGGRR for an RGB colour, or, with the top bit set, the
// index of a system colour in the low byte.
inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;
inline constexpr std::uint32_t kSystemWindowText = 0x80000008u;
inline constexpr std::uint32_t kSystemHighlight = 0x8000000Du;
inline constexpr std::uint32_t kWhite = 0x00FFFFFFu;

constexpr bool isSystemColor(std::uint32_t value)
{
    return (value & kSystemColorFlag) != 0;
}

// The colour a value stands for; system colours come from the palette. Nothing for a system
// index we do not know.
std::optional<QColor> resolveColor(std::uint32_t value, const QPalette& palette);
std::optional<QColor> resolveColor(std::uint32_t value);

// The 0x00BBGGRR value of an RGB colour.
std::uint32_t rgbValue(const QColor& color);

} // namespace toolkit
