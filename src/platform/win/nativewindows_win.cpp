// Win32 backend over user32: the taskbar's windows are found by class as FindWindow does.

#include "platform/nativewindows.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cctype>
#include <string>

namespace platform {
namespace {

HWND toHwnd(WindowHandle handle)
{
    return reinterpret_cast<HWND>(handle);
}

WindowHandle fromHwnd(HWND window)
{
    return reinterpret_cast<WindowHandle>(window);
}

class WinNativeWindows final : public NativeWindows {
public:
    WindowHandle findTopLevel(std::string_view className) override
    {
        const std::string name(className);
        return fromHwnd(FindWindowA(name.c_str(), nullptr));
    }

    WindowHandle findChild(WindowHandle parent, std::string_view className) override
    {
        // FindWindowExA with a null parent searches the top-level windows itself.
        const std::string name(className);
        return fromHwnd(FindWindowExA(toHwnd(parent), nullptr, name.c_str(), nullptr));
    }

    std::optional<ScreenRect> windowRect(WindowHandle window) override
    {
        RECT rect {};
        if (window == kNullWindow || GetWindowRect(toHwnd(window), &rect) == 0)
            return std::nullopt;
        return ScreenRect { rect.left, rect.top, rect.right, rect.bottom };
    }

    void typeKey(char letter) override
    {
        // Virtual-key codes of the letters are their upper-case ASCII codes.
        const auto key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
        INPUT inputs[2] {};
        inputs[0].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = key;
        inputs[1].type = INPUT_KEYBOARD;
        inputs[1].ki.wVk = key;
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
};

} // namespace

std::unique_ptr<NativeWindows> createNativeWindows()
{
    return std::make_unique<WinNativeWindows>();
}

} // namespace platform
