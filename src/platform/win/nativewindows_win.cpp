// Win32 backend over user32: the taskbar's windows are found by class as FindWindow does. A
// new taskbar announces itself with a message the shell broadcasts to every top-level window,
// so the host watch keeps a hidden top-level window of its own.

#include "platform/nativewindows.h"
#include "platform/win/broadcastwindow_win.h"

#include <cctype>
#include <memory>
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

struct DescendantSearch {
    std::string className;
    HWND found = nullptr;
};

bool hasClass(HWND window, const std::string& className)
{
    char name[256] {};
    const int length = GetClassNameA(window, name, static_cast<int>(sizeof name));
    return length > 0 && lstrcmpiA(name, className.c_str()) == 0;
}

BOOL CALLBACK matchDescendant(HWND window, LPARAM search)
{
    auto* state = reinterpret_cast<DescendantSearch*>(search);
    if (!hasClass(window, state->className))
        return TRUE;
    state->found = window;
    return FALSE;
}

BOOL CALLBACK searchTopLevel(HWND window, LPARAM search)
{
    auto* state = reinterpret_cast<DescendantSearch*>(search);
    if (matchDescendant(window, search) == FALSE)
        return FALSE;
    EnumChildWindows(window, matchDescendant, search);
    return state->found == nullptr ? TRUE : FALSE;
}

class WinNativeWindows final : public NativeWindows {
public:
    WinNativeWindows() = default;
    WinNativeWindows(const WinNativeWindows&) = delete;
    WinNativeWindows& operator=(const WinNativeWindows&) = delete;

    ~WinNativeWindows() override = default;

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

    WindowHandle findDescendant(WindowHandle ancestor, std::string_view className) override
    {
        // EnumChildWindows walks all descendants, though depth first rather than by level.
        DescendantSearch search { std::string(className) };
        if (ancestor == kNullWindow)
            EnumWindows(searchTopLevel, reinterpret_cast<LPARAM>(&search));
        else
            EnumChildWindows(toHwnd(ancestor), matchDescendant, reinterpret_cast<LPARAM>(&search));
        return fromHwnd(search.found);
    }

    bool windowExists(WindowHandle window) override
    {
        return window != kNullWindow && IsWindow(toHwnd(window)) != 0;
    }

    int startHostWatch(HostEventHandler handler) override
    {
        m_handler = std::move(handler);
        if (m_watchWindow)
            return -1;
        const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
        m_watchWindow = std::make_unique<win::BroadcastWindow>([this, taskbarCreated](UINT message, WPARAM, LPARAM) {
            if (message == 0 || message != taskbarCreated)
                return false;
            if (m_handler)
                m_handler(HostEvent { HostEvent::Kind::WindowsAppeared, kNullWindow });
            return true;
        });
        return -1;
    }

    // The taskbar's windows belong to another process, whose destruction sends nothing here;
    // the new taskbar's broadcast tells it instead.
    void watchForEnd(WindowHandle) override {}
    bool readHostEvents() override { return false; }
    bool isErrorAbout(const void*, WindowHandle) override { return false; }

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

private:
    std::unique_ptr<win::BroadcastWindow> m_watchWindow;
    HostEventHandler m_handler;
};

} // namespace

std::unique_ptr<NativeWindows> createNativeWindows()
{
    return std::make_unique<WinNativeWindows>();
}

} // namespace platform
