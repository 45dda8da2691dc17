#pragma once

#include <cstdint>

// The stand-in's colours as 0xRRGGBB. The end-to-end tests read these back from screenshots
// (tests/e2e/harness.py repeats them), so they stay far apart from each other.
namespace standin::palette {

inline constexpr std::uint32_t kTaskbar = 0x1F2430;         // dark slate: the taskbar's face
inline constexpr std::uint32_t kNotifyArea = 0x2E3648;      // lighter slate: the notification area
inline constexpr std::uint32_t kTrayIcon = 0x7FB24A;        // green squares: fake tray icons
inline constexpr std::uint32_t kClockBackground = 0xC0392B; // brick red: the clock's background
inline constexpr std::uint32_t kClockDigits = 0xFFF2A8;     // pale yellow: the clock's digits

} // namespace standin::palette
