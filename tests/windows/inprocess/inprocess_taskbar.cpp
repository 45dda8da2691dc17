// The taskbar's three windows at fixture_layout.h's rectangles, made on a thread of their own
// before main() runs, so that the program's unchanged start-up docks into its own process.

#include "fixture_layout.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

namespace {

HWND createAt(const char* className, const fixture::Placement& at, DWORD style, DWORD exStyle, HWND parent)
{
    return CreateWindowExA(exStyle, className, nullptr, style, at.x, at.y, at.width, at.height, parent,
        nullptr, GetModuleHandleA(nullptr), nullptr);
}

bool registerClass(const char* name, COLORREF background)
{
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(background);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

DWORD WINAPI taskbarThread(LPVOID readyEvent)
{
    // Each step runs only if the one before it succeeded, so a null clock at the end stands for a
    // failure anywhere in the chain.
    const bool registered = registerClass(fixture::kTrayClass, RGB(32, 32, 48))
        && registerClass(fixture::kNotifyClass, RGB(64, 64, 96))
        && registerClass(fixture::kClockClass, RGB(200, 200, 220));
    // The tray is made without WS_VISIBLE and shown only once its children exist, so it does not
    // appear half built.
    const HWND tray = registered
        ? createAt(fixture::kTrayClass, fixture::kTray, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr)
        : nullptr;
    const HWND notify = tray ? createAt(fixture::kNotifyClass, fixture::kNotify, WS_CHILD | WS_VISIBLE, 0, tray) : nullptr;
    const HWND clock = notify ? createAt(fixture::kClockClass, fixture::kClock, WS_CHILD | WS_VISIBLE, 0, notify) : nullptr;
    if (clock == nullptr)
        std::fprintf(stderr, "inprocess taskbar: creating the windows failed (error %lu)\n", GetLastError());
    else
        ShowWindow(tray, SW_SHOWNOACTIVATE);
    // Signalled after a failure too, otherwise the waiting start-up would sit out its full ten
    // seconds.
    SetEvent(static_cast<HANDLE>(readyEvent));
    MSG message {};
    // A window's messages are handled on the thread that made it, so this loop must keep running
    // for the windows to answer the program. GetMessageA gives 0 on WM_QUIT and -1 on an error;
    // both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

// Runs before main(): the windows exist when the start-up looks for them.
const bool g_started = [] {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, taskbarThread, ready, 0, nullptr);
    if (thread == nullptr)
        return false;
    // Without this wait main() could begin its search while the thread is still creating the
    // windows.
    WaitForSingleObject(ready, 10'000);
    CloseHandle(ready);
    // Closing the handle does not end the thread, which goes on serving the windows.
    CloseHandle(thread);
    return true;
}();

} // namespace
