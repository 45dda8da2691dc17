// Win32 backend over user32: the taskbar's windows are found by class as FindWindow does. A
// new taskbar announces itself with a message the shell broadcasts to every top-level window,
// so the host watch keeps a hidden top-level window of its own; what happens to the host's
// windows, which belong to another process, comes through out-of-context WinEvent hooks, and
// the shell's full-screen notice through an appbar callback of that same hidden window.

#include "platform/nativewindows.h"
#include "platform/win/broadcastwindow_win.h"
#include "platform/win/processendwait_win.h"

#include <shellapi.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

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

struct TopLevelSearch {
    std::string className;
    std::vector<WindowHandle> found;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM search)
{
    auto* state = reinterpret_cast<TopLevelSearch*>(search);
    if (hasClass(window, state->className))
        state->found.push_back(fromHwnd(window));
    return TRUE;
}

ScreenRect fromRect(const RECT& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

std::optional<RECT> monitorOf(HWND window)
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || GetMonitorInfoA(monitor, &info) == 0)
        return std::nullopt;
    return info.rcMonitor;
}

// Whether window is a full-screen window over the whole monitor rectangle: what makes the shell
// step back its taskbar. The desktop itself covers the monitor too and is no such window.
bool coversMonitor(HWND window, const RECT& monitor)
{
    if (window == nullptr || IsWindowVisible(window) == 0 || IsIconic(window) != 0 || window == GetDesktopWindow()
        || window == GetShellWindow())
        return false;
    for (const char* desktop : { "Progman", "WorkerW", "Shell_TrayWnd" }) {
        if (hasClass(window, desktop))
            return false;
    }
    RECT rect {};
    if (GetWindowRect(window, &rect) == 0)
        return false;
    return rect.left <= monitor.left && rect.top <= monitor.top && rect.right >= monitor.right
        && rect.bottom >= monitor.bottom;
}

class WinNativeWindows;
// The one watch of the process that hears WinEvents: a hook's callback gets no context of its own.
WinNativeWindows* g_watching = nullptr;
void CALLBACK winEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread, DWORD time);

// An out-of-context WinEvent hook, unhooked when it goes.
class EventHook final {
public:
    EventHook() = default;
    EventHook(DWORD event, DWORD process)
        : m_hook(SetWinEventHook(event, event, nullptr, winEvent, process, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
    {
    }
    EventHook(EventHook&& other) noexcept
        : m_hook(other.m_hook)
    {
        other.m_hook = nullptr;
    }
    EventHook& operator=(EventHook&& other) noexcept
    {
        std::swap(m_hook, other.m_hook);
        return *this;
    }
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;
    ~EventHook()
    {
        if (m_hook != nullptr)
            UnhookWinEvent(m_hook);
    }

private:
    HWINEVENTHOOK m_hook = nullptr;
};

class WinNativeWindows final : public NativeWindows {
public:
    WinNativeWindows() = default;
    WinNativeWindows(const WinNativeWindows&) = delete;
    WinNativeWindows& operator=(const WinNativeWindows&) = delete;

    ~WinNativeWindows() override
    {
        stopWaitingForProcess();
        if (g_watching == this)
            g_watching = nullptr;
    }

    WindowHandle findTopLevel(std::string_view className) override
    {
        const std::string name(className);
        return fromHwnd(FindWindowA(name.c_str(), nullptr));
    }

    std::vector<WindowHandle> findTopLevels(std::string_view className) override
    {
        // EnumWindows goes through the top-level windows in their order on the screen.
        TopLevelSearch search { std::string(className), {} };
        EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::optional<ScreenRect> monitorRect(WindowHandle window) override
    {
        if (!windowExists(window))
            return std::nullopt;
        const std::optional<RECT> monitor = monitorOf(toHwnd(window));
        if (!monitor)
            return std::nullopt;
        return fromRect(*monitor);
    }

    void ownAsTopmostTool(WindowHandle window, WindowHandle owner) override
    {
        const HWND own = toHwnd(window);
        // The owner of a top-level window is what GWLP_HWNDPARENT sets; an owned window stays
        // above its owner, and unlike a child it is not clipped to it nor drawn over by its content.
        SetWindowLongPtrA(own, GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner));
        const LONG_PTR extended = GetWindowLongPtrA(own, GWL_EXSTYLE);
        SetWindowLongPtrA(own, GWL_EXSTYLE, (extended & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
        SetWindowPos(own, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    void raiseTopmost(WindowHandle window) override
    {
        SetWindowPos(toHwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void placeWindow(WindowHandle window, const ScreenRect& rect) override
    {
        SetWindowPos(toHwnd(window), nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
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
        m_watchWindow = std::make_unique<win::BroadcastWindow>([this, taskbarCreated](UINT message, WPARAM wParam, LPARAM lParam) {
            return broadcast(message, taskbarCreated, wParam, lParam);
        });
        g_watching = this;
        m_foregroundHook = EventHook(EVENT_SYSTEM_FOREGROUND, 0);
        // An appbar that asks for no room on the screen: the shell tells it of full-screen
        // windows and of its taskbar's moves. Asked for on a thread of its own, as the shell
        // answers from its taskbar's thread: a hung taskbar must not hang the clock. It is never
        // given up: the process ends at once, and an appbar without room takes nothing away.
        m_appBarMessage = RegisterWindowMessageA(kAppBarMessageName);
        registerAppBar(m_watchWindow->handle(), m_appBarMessage);
        return -1;
    }

    // The host's end and its moves come from hooks on its process, and its end also from the
    // end of that process, which a taskbar ended by force gives where no window says anything.
    void watchForEnd(WindowHandle window) override
    {
        // Docked again into the same host: what is known of it holds, a full-screen window over it
        // included.
        if (window != kNullWindow && toHwnd(window) == m_watched && m_processWait != nullptr)
            return;
        stopWaitingForProcess();
        m_watched = toHwnd(window);
        m_watchedRoot = GetAncestor(m_watched, GA_ROOT);
        // A full-screen window over the previous host says nothing about this one.
        forgetCoverer();
        DWORD process = 0;
        if (m_watched == nullptr || GetWindowThreadProcessId(m_watched, &process) == 0) {
            m_destroyHook = {};
            m_moveHook = {};
            return;
        }
        m_destroyHook = EventHook(EVENT_OBJECT_DESTROY, process);
        m_moveHook = EventHook(EVENT_OBJECT_LOCATIONCHANGE, process);
        waitForProcess(process);
    }

    void onWinEvent(DWORD event, HWND window, LONG object, LONG child)
    {
        if (object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr)
            return;
        switch (event) {
        case EVENT_SYSTEM_FOREGROUND:
            report(HostEvent::Kind::Foreground, window);
            updateCover(window);
            return;
        case EVENT_OBJECT_DESTROY:
            if (window == m_coverer)
                updateCover(nullptr);
            if (window == m_watched)
                report(HostEvent::Kind::WindowGone, window);
            return;
        case EVENT_OBJECT_LOCATIONCHANGE:
        case EVENT_OBJECT_HIDE:
            if (window == m_coverer)
                updateCover(GetForegroundWindow());
            else if (m_watched != nullptr && (window == m_watched || window == m_watchedRoot
                         || (event == EVENT_OBJECT_LOCATIONCHANGE && GetParent(window) == m_watchedRoot)))
                report(HostEvent::Kind::Reshaped, m_watched);
            return;
        default:
            return;
        }
    }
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
    // The message the shell sends the appbar its notices with.
    static constexpr const char* kAppBarMessageName = "TrayfaceAppBarNotice";
    static constexpr UINT kProcessEnded = WM_APP + 1;

    // A thread of the wait's own waits on the host's process and posts its end to the watch's
    // window, whose thread is the caller's.
    void waitForProcess(DWORD process)
    {
        if (!m_watchWindow)
            return;
        m_hostProcess = OpenProcess(SYNCHRONIZE, FALSE, process);
        if (m_hostProcess == nullptr)
            return;
        m_processWait = std::make_unique<win::ProcessEndWait>(m_hostProcess, m_watchWindow->handle(), kProcessEnded,
            static_cast<LPARAM>(m_processGeneration));
        if (!m_processWait->waiting())
            m_processWait.reset();
    }

    void stopWaitingForProcess()
    {
        // Returns once the waiting thread has ended.
        m_processWait.reset();
        // A notice the old wait has already posted must not end the next host, whether or not
        // a wait on that one can be registered.
        ++m_processGeneration;
        if (m_hostProcess != nullptr)
            CloseHandle(m_hostProcess);
        m_hostProcess = nullptr;
    }

    static void registerAppBar(HWND window, UINT callbackMessage)
    {
        struct Request {
            HWND window;
            UINT message;
        };
        auto* request = new Request { window, callbackMessage };
        const auto run = [](LPVOID parameter) -> DWORD {
            const std::unique_ptr<Request> taken(static_cast<Request*>(parameter));
            APPBARDATA appBar {};
            appBar.cbSize = sizeof appBar;
            appBar.hWnd = taken->window;
            appBar.uCallbackMessage = taken->message;
            SHAppBarMessage(ABM_NEW, &appBar);
            return 0;
        };
        const HANDLE thread = CreateThread(nullptr, 0, run, request, 0, nullptr);
        if (thread == nullptr)
            delete request;
        else
            CloseHandle(thread);
    }

    void report(HostEvent::Kind kind, HWND window)
    {
        if (m_handler)
            m_handler(HostEvent { kind, fromHwnd(window) });
    }

    bool broadcast(UINT message, UINT taskbarCreated, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0 && message == taskbarCreated) {
            report(HostEvent::Kind::WindowsAppeared, nullptr);
            return true;
        }
        if (m_watched == nullptr)
            return false;
        if (message == kProcessEnded) {
            // A wait of a host watched before ended late: nothing of this one.
            if (static_cast<long>(lParam) == m_processGeneration)
                report(HostEvent::Kind::WindowGone, m_watched);
            return true;
        }
        if (message != 0 && message == m_appBarMessage) {
            if (wParam == ABN_FULLSCREENAPP)
                setCovered(lParam != 0, nullptr);
            else if (wParam == ABN_POSCHANGED)
                report(HostEvent::Kind::Reshaped, m_watched);
            return true;
        }
        switch (message) {
        case WM_DISPLAYCHANGE:
        case WM_DPICHANGED:
            report(HostEvent::Kind::Reshaped, m_watched);
            return false;
        case WM_SETTINGCHANGE:
            // The work area changes as the taskbar is set to hide itself, or no longer.
            if (wParam == SPI_SETWORKAREA)
                report(HostEvent::Kind::Reshaped, m_watched);
            return false;
        default:
            return false;
        }
    }

    // Whether the window now in the foreground covers the watched window's monitor: a
    // full-screen window, which the taskbar gives way to. While one does, its process is heard
    // for the window's end, hiding or shrinking.
    void updateCover(HWND foreground)
    {
        if (m_watched == nullptr)
            return;
        const std::optional<RECT> monitor = monitorOf(m_watched);
        const bool covers = foreground != nullptr && foreground != m_coverer && monitor && coversMonitor(foreground, *monitor)
            && GetAncestor(foreground, GA_ROOTOWNER) != m_watchedRoot;
        if (covers) {
            setCovered(true, foreground);
            return;
        }
        // The same window as before: still over the monitor?
        if (foreground != nullptr && foreground == m_coverer && monitor && coversMonitor(foreground, *monitor))
            return;
        setCovered(false, nullptr);
    }

    void forgetCoverer()
    {
        m_coverer = nullptr;
        for (EventHook& hook : m_covererHooks)
            hook = {};
        m_covered = false;
    }

    void setCovered(bool covered, HWND coverer)
    {
        if (coverer != m_coverer) {
            m_coverer = coverer;
            DWORD process = 0;
            if (coverer != nullptr && GetWindowThreadProcessId(coverer, &process) != 0) {
                m_covererHooks[0] = EventHook(EVENT_OBJECT_DESTROY, process);
                m_covererHooks[1] = EventHook(EVENT_OBJECT_HIDE, process);
                m_covererHooks[2] = EventHook(EVENT_OBJECT_LOCATIONCHANGE, process);
            } else {
                for (EventHook& hook : m_covererHooks)
                    hook = {};
            }
        }
        if (covered == m_covered)
            return;
        m_covered = covered;
        report(covered ? HostEvent::Kind::FullScreenOn : HostEvent::Kind::FullScreenOff, m_watched);
    }

    std::unique_ptr<win::BroadcastWindow> m_watchWindow;
    HostEventHandler m_handler;
    HWND m_watched = nullptr;
    HWND m_watchedRoot = nullptr;
    EventHook m_foregroundHook;
    EventHook m_destroyHook;
    EventHook m_moveHook;
    UINT m_appBarMessage = 0;
    HANDLE m_hostProcess = nullptr;
    std::unique_ptr<win::ProcessEndWait> m_processWait;
    long m_processGeneration = 0;
    bool m_covered = false;
    HWND m_coverer = nullptr; // the full-screen window in the foreground, if any
    EventHook m_covererHooks[3];
};

void CALLBACK winEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (g_watching != nullptr)
        g_watching->onWinEvent(event, window, object, child);
}

} // namespace

std::unique_ptr<NativeWindows> createNativeWindows()
{
    return std::make_unique<WinNativeWindows>();
}

} // namespace platform
