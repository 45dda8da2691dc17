#pragma once

// The few native window-system operations the clock needs that Qt does not offer: finding
// another program's windows by class, reading their rectangles, and typing a key into the
// system's keyboard input. Plain C++ types only, so each backend builds without Qt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// A native window id (an X11 window or an HWND); 0 is the null handle.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNullWindow = 0;

// A rectangle in screen pixels; right and bottom lie one past the last column and row.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class NativeWindows {
public:
    virtual ~NativeWindows() = default;

    // The topmost top-level window whose class matches (ignoring case), or the null handle.
    virtual WindowHandle findTopLevel(std::string_view className) = 0;

    // The first child of parent whose class matches (ignoring case); a null parent searches
    // the top-level windows, as findTopLevel does. The null handle when there is none.
    virtual WindowHandle findChild(WindowHandle parent, std::string_view className) = 0;

    // The window's outer rectangle in screen pixels; nothing for a null or unknown handle.
    virtual std::optional<ScreenRect> windowRect(WindowHandle window) = 0;

    // Puts one keystroke (press and release) of a letter key into the system's keyboard
    // input, as if typed, and returns without waiting for it to be handled.
    virtual void typeKey(char letter) = 0;
};

// The backend of the system this binary was built for (see platform.cmake).
std::unique_ptr<NativeWindows> createNativeWindows();

// A backend that finds nothing and types nothing: hosts without a window system we know.
std::unique_ptr<NativeWindows> createDummyNativeWindows();

} // namespace platform
