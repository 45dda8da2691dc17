// A stand-in for the Windows taskbar, run as a process of its own as the real one is: the
// tray window, its notification area and the clock inside it at the rectangles of
// fixture_layout.h, plus a focused edit control in another top-level window. Like the shell,
// it tells every top-level window that a taskbar was created once its windows are shown.
//
// Usage: taskbar_fixture <ready-file> <typed-file> [<clock width> <clock height>]
//   <ready-file> is created once every window is shown and the edit control has the focus;
//   <typed-file> holds the edit control's whole text, rewritten after every change.
//   A clock size other than fixture_layout.h's (a taskbar at another scale, in device pixels)
//   makes the tray and its notification area as much taller, still along the screen's bottom.
// The fixture runs until it is terminated or fixture::kLifetimeMs has passed.

#include "fixture_layout.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kEditId = 1;

std::string g_typedFile;

// Written beside the target and moved over it, so a reader never sees half a file.
bool writeFileAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed
        && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void recordEditText(HWND edit)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    if (!writeFileAtomically(g_typedFile, text))
        std::fprintf(stderr, "taskbar_fixture: cannot write %s\n", g_typedFile.c_str());
}

LRESULT CALLBACK inputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
            recordEditText(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_SETFOCUS:
        // Whenever the window is activated the keystrokes go on to the edit control.
        SetFocus(GetDlgItem(window, kEditId));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerClass(const char* name, WNDPROC procedure, COLORREF background)
{
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(background);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

HWND createAt(const char* className, const fixture::Placement& at, DWORD style, DWORD exStyle,
    HWND parent, HMENU id = nullptr)
{
    return CreateWindowExA(exStyle, className, nullptr, style, at.x, at.y, at.width, at.height,
        parent, id, GetModuleHandleA(nullptr), nullptr);
}

// Handles what is already queued, so the windows are shown and focused before readiness.
void pumpPendingMessages()
{
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int fail(const char* what)
{
    std::fprintf(stderr, "taskbar_fixture: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: taskbar_fixture <ready-file> <typed-file> [<clock width> <clock height>]\n");
        return 2;
    }
    // Its windows in device pixels at any screen density, as the real taskbar's are.
    SetProcessDPIAware();
    fixture::Placement trayAt = fixture::kTray;
    fixture::Placement notifyAt = fixture::kNotify;
    fixture::Placement clockAt = fixture::kClock;
    if (argc == 5) {
        clockAt.width = std::atoi(argv[3]);
        clockAt.height = std::atoi(argv[4]);
        const int taller = clockAt.height - fixture::kClock.height;
        trayAt.y -= taller;
        trayAt.height += taller;
        notifyAt.height += taller;
    }
    const std::string readyFile = argv[1];
    g_typedFile = argv[2];

    if (!registerClass(fixture::kTrayClass, DefWindowProcA, RGB(32, 32, 48))
        || !registerClass(fixture::kNotifyClass, DefWindowProcA, RGB(64, 64, 96))
        || !registerClass(fixture::kClockClass, DefWindowProcA, RGB(200, 200, 220))
        || !registerClass(fixture::kInputClass, inputWindowProc, RGB(255, 255, 255)))
        return fail("RegisterClassExA");

    // Like the real taskbar: topmost, kept out of activation so it never takes the focus.
    const HWND tray = createAt(fixture::kTrayClass, trayAt, WS_POPUP,
        WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr);
    const HWND notify = createAt(fixture::kNotifyClass, notifyAt, WS_CHILD | WS_VISIBLE, 0, tray);
    const HWND clock = createAt(fixture::kClockClass, clockAt, WS_CHILD | WS_VISIBLE, 0, notify);
    if (tray == nullptr || notify == nullptr || clock == nullptr)
        return fail("creating the tray windows");
    ShowWindow(tray, SW_SHOWNOACTIVATE);

    const HWND input = createAt(fixture::kInputClass, fixture::kInput, WS_POPUP | WS_BORDER, 0, nullptr);
    const HWND edit = input == nullptr
        ? nullptr
        : CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0,
              fixture::kInput.width, fixture::kInput.height, input,
              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), GetModuleHandleA(nullptr),
              nullptr);
    if (edit == nullptr)
        return fail("creating the edit window");
    ShowWindow(input, SW_SHOW);
    SetForegroundWindow(input);
    SetFocus(edit);
    pumpPendingMessages();
    SendNotifyMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);

    if (!writeFileAtomically(g_typedFile, "") || !writeFileAtomically(readyFile, "ready\n"))
        return fail("writing the ready and typed files");
    std::printf("taskbar_fixture ready: clock %p, edit %p, focus %s\n",
        static_cast<void*>(clock), static_cast<void*>(edit), GetFocus() == edit ? "on the edit" : "elsewhere");
    std::fflush(stdout);

    const UINT_PTR lifetime = SetTimer(nullptr, 0, fixture::kLifetimeMs, nullptr);
    MSG message {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == lifetime)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    DestroyWindow(input);
    DestroyWindow(tray);
    return 0;
}
