// Win32 backend over user32: the taskbar's windows are found by class as FindWindow does. A
// new taskbar announces itself with a message the shell broadcasts to every top-level window,
// so the host watch keeps a hidden top-level window of its own; what happens to the host's
// windows, which belong to another process, comes through out-of-context WinEvent hooks, and
// the shell's full-screen notice through an appbar callback of that same hidden window.

#include "platform/nativewindows.h"
#include "platform/win/broadcastwindow_win.h"
#include "platform/win/clockelement_win.h"
#include "platform/win/processendwait_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstring>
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

bool hasClass(HWND window, const char* className)
{
    char name[256] {};
    const int length = GetClassNameA(window, name, static_cast<int>(sizeof name));
    return length > 0 && lstrcmpiA(name, className) == 0;
}

BOOL CALLBACK matchDescendant(HWND window, LPARAM search)
{
    auto* state = reinterpret_cast<DescendantSearch*>(search);
    if (!hasClass(window, state->className.c_str()))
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
    if (hasClass(window, state->className.c_str()))
        state->found.push_back(fromHwnd(window));
    return TRUE;
}

ScreenRect fromRect(const RECT& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

// The shell's taskbar windows: the primary monitor's and that of every other monitor.
bool isTaskbar(HWND window)
{
    return hasClass(window, "Shell_TrayWnd") || hasClass(window, "Shell_SecondaryTrayWnd");
}

std::optional<RECT> rectOf(HMONITOR monitor)
{
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (monitor == nullptr || GetMonitorInfoA(monitor, &info) == 0)
        return std::nullopt;
    return info.rcMonitor;
}

std::optional<RECT> monitorOf(HWND window)
{
    return rectOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

// Whether window is a full-screen window over the whole monitor rectangle: what makes the shell
// step back its taskbar. The desktop itself covers the monitor too and is no such window.
bool coversMonitor(HWND window, const RECT& monitor)
{
    if (window == nullptr || IsWindowVisible(window) == 0 || IsIconic(window) != 0 || window == GetDesktopWindow()
        || window == GetShellWindow() || isTaskbar(window))
        return false;
    for (const char* desktop : { "Progman", "WorkerW" }) {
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
// Told of a window that the system cloaks and shows again (Task View, virtual desktops): newer
// than the headers' default Windows version.
constexpr DWORD kEventObjectCloaked = 0x8017;
constexpr DWORD kEventObjectUncloaked = 0x8018;

// The one watch of the process that hears WinEvents: a hook's callback gets no context of its own.
WinNativeWindows* g_watching = nullptr;
void CALLBACK winEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread, DWORD time);

// An out-of-context WinEvent hook on the events first to last of one process, unhooked when it goes.
class EventHook final {
public:
    EventHook() = default;
    EventHook(DWORD first, DWORD last, DWORD process)
        : m_hook(SetWinEventHook(first, last, nullptr, winEvent, process, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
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

// A process the watch hears: the shell's, whose taskbars are watched, or that of a full-screen
// window. One set of hooks for it, however many of its windows matter; the hooks hear nothing of
// any other process, so the rest of the system's windows never wake the clock.
struct HeardProcess {
    explicit HeardProcess(DWORD processId)
        : id(processId)
        , objects(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, processId)
        , moves(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, processId)
        , cloaks(kEventObjectCloaked, kEventObjectUncloaked, processId)
    {
    }
    DWORD id;
    // Destroyed, shown and hidden: a new taskbar is told of as it is shown (once, where its
    // making and its showing would be news twice), and a full-screen program's windows being
    // made wake nothing.
    EventHook objects;
    EventHook moves;
    EventHook cloaks;
    // While it holds watched windows a thread of the wait's own waits for its end, which a
    // taskbar ended by force gives where no window says anything.
    HANDLE handle = nullptr;
    std::unique_ptr<win::ProcessEndWait> wait;
    long generation = 0; // tells this wait's notice from a late one of an earlier wait
};

struct WatchedWindow {
    HWND window = nullptr;
    HWND root = nullptr;
    DWORD process = 0;
    bool covered = false; // what was last told of a full-screen window over its monitor
};

// A full-screen window over a monitor: the foreground window found covering it, or none where
// the shell's notice told of one.
struct Cover {
    HMONITOR monitor = nullptr;
    HWND coverer = nullptr;
    DWORD process = 0;
};

class WinNativeWindows final : public NativeWindows {
public:
    WinNativeWindows() = default;
    WinNativeWindows(const WinNativeWindows&) = delete;
    WinNativeWindows& operator=(const WinNativeWindows&) = delete;

    ~WinNativeWindows() override
    {
        for (const std::unique_ptr<HeardProcess>& process : m_processes)
            stopWaiting(*process);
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

    // A taskbar shown while every face has its host is told of by its own window: what that
    // window is decides whether the system is searched again.
    bool isOfClass(WindowHandle window, std::string_view className) override
    {
        return window != kNullWindow && hasClass(toHwnd(window), std::string(className).c_str());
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
        m_foregroundHook = EventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, 0);
        // An appbar that asks for no room on the screen: the shell tells it of full-screen
        // windows and of its taskbar's moves. Asked for on a thread of its own, as the shell
        // answers from its taskbar's thread: a hung taskbar must not hang the clock. It is never
        // given up: the process ends at once, and an appbar without room takes nothing away.
        m_appBarMessage = RegisterWindowMessageA(kAppBarMessageName);
        registerAppBar(m_watchWindow->handle(), m_appBarMessage);
        return -1;
    }

    // A window's end and moves come from the hooks on its process, and its end also from the end
    // of that process.
    void watchForEnd(WindowHandle window) override
    {
        const HWND watched = toHwnd(window);
        DWORD process = 0;
        // Watched already: what is known of it holds, a full-screen window over it included.
        if (window == kNullWindow || find(watched) != m_watched.end()
            || GetWindowThreadProcessId(watched, &process) == 0)
            return;
        m_watched.push_back({ watched, GetAncestor(watched, GA_ROOT), process, false });
        hearWhatIsNeeded();
    }

    void stopWatching(WindowHandle window) override
    {
        const auto watched = find(toHwnd(window));
        if (watched == m_watched.end())
            return;
        m_watched.erase(watched);
        hearWhatIsNeeded();
    }

    void onWinEvent(DWORD event, HWND window, LONG object, LONG child)
    {
        if (object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr)
            return;
        switch (event) {
        case EVENT_SYSTEM_FOREGROUND:
            report({ HostEvent::Kind::Foreground, fromHwnd(window) });
            updateCover(window);
            return;
        case EVENT_OBJECT_SHOW:
            if (isNewTaskbar(window))
                report({ HostEvent::Kind::WindowsAppeared, fromHwnd(window) });
            return;
        case EVENT_OBJECT_DESTROY:
            if (dropCoversOf(window, [](const Cover&) { return true; }))
                return;
            forget([window](const WatchedWindow& watched) { return watched.window == window || watched.root == window; });
            return;
        case EVENT_OBJECT_LOCATIONCHANGE:
        case EVENT_OBJECT_HIDE:
            if (dropCoversOf(window, [window](const Cover& cover) {
                    const std::optional<RECT> monitor = rectOf(cover.monitor);
                    return !monitor || !coversMonitor(window, *monitor);
                }))
                return;
            reshaped(window, event == EVENT_OBJECT_LOCATIONCHANGE);
            return;
        case kEventObjectCloaked:
        case kEventObjectUncloaked:
            if (find(window) != m_watched.end())
                report({ event == kEventObjectCloaked ? HostEvent::Kind::Cloaked : HostEvent::Kind::Uncloaked, fromHwnd(window) });
            return;
        default:
            return;
        }
    }
    std::optional<ScreenRect> clockElementRect(WindowHandle bar, std::chrono::milliseconds limit) override
    {
        return win::clockElementRect(bar, limit);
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

    std::vector<WatchedWindow>::iterator find(HWND window)
    {
        return std::find_if(m_watched.begin(), m_watched.end(), [window](const WatchedWindow& watched) { return watched.window == window; });
    }

    bool holdsWatched(DWORD process) const
    {
        return std::any_of(m_watched.begin(), m_watched.end(), [process](const WatchedWindow& watched) { return watched.process == process; });
    }

    // Hooks the processes of the watched windows and of the full-screen windows, waits for the
    // end of the first ones, and gives up what no window needs any more.
    void hearWhatIsNeeded()
    {
        // A full-screen window over a monitor without a watched window says nothing of the next
        // window watched there.
        std::erase_if(m_covers, [this](const Cover& cover) {
            return std::none_of(m_watched.begin(), m_watched.end(), [&](const WatchedWindow& watched) {
                return MonitorFromWindow(watched.window, MONITOR_DEFAULTTONEAREST) == cover.monitor;
            });
        });
        const auto needed = [this](DWORD process) {
            return holdsWatched(process)
                || std::any_of(m_covers.begin(), m_covers.end(), [process](const Cover& cover) { return cover.process == process; });
        };
        std::erase_if(m_processes, [&](const std::unique_ptr<HeardProcess>& heard) {
            if (needed(heard->id))
                return false;
            stopWaiting(*heard);
            return true;
        });
        const auto hear = [this](DWORD process) {
            if (process != 0 && std::none_of(m_processes.begin(), m_processes.end(), [process](const auto& heard) { return heard->id == process; }))
                m_processes.push_back(std::make_unique<HeardProcess>(process));
        };
        for (const WatchedWindow& watched : m_watched)
            hear(watched.process);
        for (const Cover& cover : m_covers)
            hear(cover.process);
        for (const std::unique_ptr<HeardProcess>& heard : m_processes) {
            const bool shell = holdsWatched(heard->id);
            if (shell && heard->handle == nullptr)
                startWaiting(*heard);
            else if (!shell && heard->handle != nullptr)
                stopWaiting(*heard);
        }
    }

    void startWaiting(HeardProcess& process)
    {
        if (!m_watchWindow)
            return;
        process.handle = OpenProcess(SYNCHRONIZE, FALSE, process.id);
        if (process.handle == nullptr)
            return;
        process.generation = ++m_lastGeneration;
        // The end goes to the watch's window, whose thread is the caller's.
        process.wait = std::make_unique<win::ProcessEndWait>(process.handle, m_watchWindow->handle(), kProcessEnded,
            static_cast<LPARAM>(process.generation));
        if (!process.wait->waiting())
            process.wait.reset();
    }

    static void stopWaiting(HeardProcess& process)
    {
        // Returns once the waiting thread has ended; a notice it posted names a generation no
        // process has any more.
        process.wait.reset();
        if (process.handle != nullptr)
            CloseHandle(process.handle);
        process.handle = nullptr;
        process.generation = 0;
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

    void report(const HostEvent& event)
    {
        if (m_handler)
            m_handler(event);
    }

    // The handler may watch or stop watching windows as it runs: an event about a window no
    // longer watched by then is left out.
    void reportAll(const std::vector<HostEvent>& events)
    {
        for (const HostEvent& event : events) {
            const bool aboutWatched = event.kind == HostEvent::Kind::Reshaped || event.kind == HostEvent::Kind::FullScreenOn
                || event.kind == HostEvent::Kind::FullScreenOff;
            if (!aboutWatched || find(toHwnd(event.window)) != m_watched.end())
                report(event);
        }
    }

    // Watched windows gone: watched no more, then told.
    template <typename Gone>
    void forget(Gone gone)
    {
        std::vector<HostEvent> events;
        std::erase_if(m_watched, [&](const WatchedWindow& watched) {
            if (!gone(watched))
                return false;
            events.push_back({ HostEvent::Kind::WindowGone, fromHwnd(watched.window) });
            return true;
        });
        if (events.empty())
            return;
        hearWhatIsNeeded();
        reportAll(events);
    }

    // A taskbar window of a watched window's process that is not watched itself (a docked
    // clock's taskbar is watched through its clock).
    bool isNewTaskbar(HWND window) const
    {
        DWORD process = 0;
        if (GetAncestor(window, GA_PARENT) != GetDesktopWindow() || !isTaskbar(window)
            || GetWindowThreadProcessId(window, &process) == 0 || !holdsWatched(process))
            return false;
        return std::none_of(m_watched.begin(), m_watched.end(), [window](const WatchedWindow& watched) { return watched.root == window; });
    }

    void reshaped(HWND window, bool moved)
    {
        std::vector<HostEvent> events;
        HWND parent = nullptr;
        for (const WatchedWindow& watched : m_watched) {
            if (moved && parent == nullptr && window != watched.window && window != watched.root)
                parent = GetParent(window);
            if (window == watched.window || window == watched.root || (moved && parent == watched.root))
                events.push_back({ HostEvent::Kind::Reshaped, fromHwnd(watched.window) });
        }
        reportAll(events);
    }

    // The displays, the work area or the taskbars changed: every watched window may have moved,
    // and a taskbar may have gone with its monitor.
    void reshapeAll()
    {
        forget([](const WatchedWindow& watched) { return IsWindow(watched.window) == 0; });
        std::vector<HostEvent> events;
        for (const WatchedWindow& watched : m_watched)
            events.push_back({ HostEvent::Kind::Reshaped, fromHwnd(watched.window) });
        reportAll(events);
    }

    bool broadcast(UINT message, UINT taskbarCreated, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0 && message == taskbarCreated) {
            report({ HostEvent::Kind::WindowsAppeared, kNullWindow });
            return true;
        }
        if (message == kProcessEnded) {
            processGone(static_cast<long>(lParam));
            return true;
        }
        if (message != 0 && message == m_appBarMessage) {
            if (wParam == ABN_FULLSCREENAPP)
                shellNotice(lParam != 0);
            else if (wParam == ABN_POSCHANGED)
                reshapeAll();
            return true;
        }
        switch (message) {
        case WM_DISPLAYCHANGE:
            // A monitor that comes gets a taskbar: the shell makes it a moment later, which the
            // hook on its process hears; one that goes takes its taskbar with it.
            reshapeAll();
            report({ HostEvent::Kind::WindowsAppeared, kNullWindow });
            return false;
        case WM_DPICHANGED:
            reshapeAll();
            return false;
        case WM_SETTINGCHANGE:
            // The work area changes as a taskbar is set to hide itself, or no longer, and as one
            // comes or goes: the shell makes room for each of its bars.
            if (wParam == SPI_SETWORKAREA) {
                reshapeAll();
                report({ HostEvent::Kind::WindowsAppeared, kNullWindow });
            }
            // The light or dark mode and the accent colour, which the taskbar is drawn in.
            if (lParam != 0 && std::strcmp(reinterpret_cast<const char*>(lParam), "ImmersiveColorSet") == 0)
                report({ HostEvent::Kind::LookChanged, kNullWindow });
            return false;
        case WM_THEMECHANGED:
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            report({ HostEvent::Kind::LookChanged, kNullWindow });
            return false;
        default:
            return false;
        }
    }

    void processGone(long generation)
    {
        const auto ended = std::find_if(m_processes.begin(), m_processes.end(),
            [generation](const auto& heard) { return heard->generation != 0 && heard->generation == generation; });
        // A late notice of a wait given up: nothing of the windows watched now.
        if (ended == m_processes.end())
            return;
        const DWORD process = (*ended)->id;
        forget([process](const WatchedWindow& watched) { return watched.process == process; });
    }

    // The shell tells an appbar of the full-screen windows over the appbar's own monitor; ours
    // lies at the origin, on the primary one.
    void shellNotice(bool fullScreen)
    {
        const HMONITOR monitor = MonitorFromWindow(m_watchWindow->handle(), MONITOR_DEFAULTTOPRIMARY);
        std::erase_if(m_covers, [monitor](const Cover& cover) { return cover.monitor == monitor; });
        if (fullScreen)
            m_covers.push_back({ monitor, nullptr, 0 });
        tellCovers();
    }

    bool isWatchedRoot(HWND window) const
    {
        return std::any_of(m_watched.begin(), m_watched.end(), [window](const WatchedWindow& watched) { return watched.root == window; });
    }

    // Whether the window now in the foreground covers its monitor: a full-screen window, which
    // the taskbar there gives way to. While one does, its process is heard for the window's end,
    // hiding or shrinking. A foreground window that does not cover its monitor ends the cover of
    // that monitor; the other monitors keep theirs.
    void updateCover(HWND foreground)
    {
        const HMONITOR monitor = MonitorFromWindow(foreground, MONITOR_DEFAULTTONULL);
        if (monitor == nullptr || m_watched.empty())
            return;
        const auto cover = std::find_if(m_covers.begin(), m_covers.end(), [monitor](const Cover& known) { return known.monitor == monitor; });
        const std::optional<RECT> rect = rectOf(monitor);
        const bool covers = rect && coversMonitor(foreground, *rect) && !isWatchedRoot(GetAncestor(foreground, GA_ROOTOWNER));
        if (covers && cover != m_covers.end() && cover->coverer == foreground)
            return;
        if (cover != m_covers.end())
            m_covers.erase(cover);
        DWORD process = 0;
        if (covers && GetWindowThreadProcessId(foreground, &process) != 0)
            m_covers.push_back({ monitor, foreground, process });
        tellCovers();
    }

    // Drops the covers of the window that drop says are over; false when it covers nothing.
    template <typename Drop>
    bool dropCoversOf(HWND window, Drop drop)
    {
        bool coverer = false;
        const auto before = m_covers.size();
        std::erase_if(m_covers, [&](const Cover& cover) {
            if (cover.coverer != window)
                return false;
            coverer = true;
            return drop(cover);
        });
        if (m_covers.size() != before)
            tellCovers();
        return coverer;
    }

    // Tells each watched window whose monitor's cover changed.
    void tellCovers()
    {
        std::vector<HostEvent> events;
        for (WatchedWindow& watched : m_watched) {
            const HMONITOR monitor = MonitorFromWindow(watched.window, MONITOR_DEFAULTTONEAREST);
            const bool covered = std::any_of(m_covers.begin(), m_covers.end(), [monitor](const Cover& cover) { return cover.monitor == monitor; });
            if (covered == watched.covered)
                continue;
            watched.covered = covered;
            events.push_back({ covered ? HostEvent::Kind::FullScreenOn : HostEvent::Kind::FullScreenOff, fromHwnd(watched.window) });
        }
        hearWhatIsNeeded();
        reportAll(events);
    }

    std::unique_ptr<win::BroadcastWindow> m_watchWindow;
    HostEventHandler m_handler;
    EventHook m_foregroundHook;
    UINT m_appBarMessage = 0;
    std::vector<WatchedWindow> m_watched;
    // Behind pointers: a process's hooks and wait stay where they were made.
    std::vector<std::unique_ptr<HeardProcess>> m_processes;
    std::vector<Cover> m_covers;
    long m_lastGeneration = 0;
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
