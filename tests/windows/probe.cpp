// Looks at the Win32 side of a running desktop for the end-to-end tests under Wine, and acts
// on it as a person does; one command per run, answers on standard output in UTF-8.
//
//   probe windows             every window, top-level ones (in their order on the screen, the
//                             topmost first) and their children depth first, one line each:
//                             handle parent owner pid visible topmost x y width height
//                             client-x client-y extended-style class<TAB>title (screen pixels)
//   probe clipboard           the clipboard's text
//   probe wait-exit <pid> <ms> waits for the process to end: its exit code, or "running"
//   probe taskbar-created     broadcasts "TaskbarCreated", as the shell does for a new taskbar
//   probe place <handle> <x> <y> <width> <height>
//                             moves and sizes another program's window, as its program would
//   probe front <handle>      brings the window to the top and into the foreground
//   probe send <handle> <message> <wparam>
//                             sends another program's window the message (lparam 0), as
//                             its program would: its answer on standard output
//   probe fullscreen <ms> [notice]
//                             a window over the whole primary monitor, in the foreground, for
//                             that long; "shown" on standard output once it is, then destroyed.
//                             With notice it also gives the shell's full-screen notice to the
//                             clock's appbar window, on and then off, as the shell does (Wine's
//                             shell gives none)
//   probe deaf-window <class> keeps a hidden top-level window of that class that ignores
//                             WM_CLOSE, until the process is ended: a program that will not
//                             end when asked
//   probe                     (as another program would be started, with no arguments, e.g.
//                             copied as a task timer) writes "<STARTUPINFO flags> <show
//                             state>" and its own path, one a line, to probe.started in
//                             the working directory

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

void printWindow(HWND window)
{
    wchar_t className[256] {};
    const int classLength = GetClassNameW(window, className, 256);
    wchar_t title[512] {};
    // Read from the window itself, without a message that a hung program would never answer.
    const int titleLength = InternalGetWindowText(window, title, 512);
    RECT rect {};
    GetWindowRect(window, &rect);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    POINT client {};
    ClientToScreen(window, &client);
    const HWND parent = GetAncestor(window, GA_PARENT);
    const auto number = [](HWND handle) { return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)); };
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    std::printf("%llu %llu %llu %lu %d %d %ld %ld %ld %ld %ld %ld %llu %s\t%s\n", number(window),
        number(parent == GetDesktopWindow() ? nullptr : parent), number(GetWindow(window, GW_OWNER)), pid,
        IsWindowVisible(window) ? 1 : 0, (extended & WS_EX_TOPMOST) != 0 ? 1 : 0, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, client.x, client.y, static_cast<unsigned long long>(extended),
        utf8(className, classLength).c_str(), utf8(title, titleLength).c_str());
}

BOOL CALLBACK eachChild(HWND window, LPARAM)
{
    // EnumChildWindows walks the descendants itself.
    printWindow(window);
    return TRUE;
}

BOOL CALLBACK eachTopLevel(HWND window, LPARAM)
{
    printWindow(window);
    EnumChildWindows(window, eachChild, 0);
    return TRUE;
}

int clipboardText()
{
    for (int attempt = 0; attempt < 50 && OpenClipboard(nullptr) == 0; ++attempt)
        Sleep(20);
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        CloseClipboard();
        return 1;
    }
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    const std::string bytes = text == nullptr ? std::string() : utf8(text, static_cast<int>(std::wcslen(text)));
    GlobalUnlock(data);
    CloseClipboard();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

int waitExit(DWORD pid, DWORD milliseconds)
{
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        std::printf("gone\n");
        return 0;
    }
    DWORD code = 0;
    if (WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code) != 0)
        std::printf("%lu\n", code);
    else
        std::printf("running\n");
    CloseHandle(process);
    return 0;
}

int reportStart()
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    wchar_t path[MAX_PATH] {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::FILE* file = std::fopen("probe.started", "wb");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%lu %u\n%s\n", startup.dwFlags, startup.wShowWindow,
        utf8(path, static_cast<int>(length)).c_str());
    return std::fclose(file) == 0 ? 0 : 1;
}

// Sent, not posted, as the system does: every top-level window has handled it on return.
int broadcast(UINT message)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return 0;
}

HWND handleOf(const char* text)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

int place(HWND window, int x, int y, int width, int height)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE) != 0 ? 0 : 1;
}

int front(HWND window)
{
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return SetForegroundWindow(window) != 0 ? 0 : 1;
}

LRESULT CALLBACK fullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// What the shell sends an appbar when a full-screen window comes (on) and goes (off); the
// clock's appbar window is the hidden window of its host watch.
BOOL CALLBACK sendFullScreenNotice(HWND window, LPARAM on)
{
    wchar_t className[64] {};
    GetClassNameW(window, className, 64);
    if (std::wcscmp(className, L"TrayfaceBroadcasts") == 0)
        SendMessageTimeoutW(window, RegisterWindowMessageW(L"TrayfaceAppBarNotice"), ABN_FULLSCREENAPP, on, SMTO_ABORTIFHUNG,
            5000, nullptr);
    return TRUE;
}

int fullScreen(UINT milliseconds, bool notice)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = fullScreenProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"TrayfaceProbeFullScreen";
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"full screen", WS_POPUP, 0, 0,
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetTimer(window, 1, milliseconds, nullptr);
    if (notice)
        EnumWindows(sendFullScreenNotice, TRUE);
    std::printf("shown\n");
    std::fflush(stdout);
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (notice)
        EnumWindows(sendFullScreenNotice, FALSE);
    return 0;
}

LRESULT CALLBACK ignoreClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

int keepDeafWindow(const char* className)
{
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = ignoreClose;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass) == 0)
        return 1;
    if (CreateWindowExA(WS_EX_TOOLWINDOW, className, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
            GetModuleHandleA(nullptr), nullptr)
        == nullptr)
        return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // UTF-8 bytes as they are, with no carriage return added before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    // Rectangles in device pixels at any screen density.
    SetProcessDPIAware();
    if (argc == 1)
        return reportStart();
    if (argc >= 2 && std::strcmp(argv[1], "windows") == 0) {
        EnumWindows(eachTopLevel, 0);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "clipboard") == 0)
        return clipboardText();
    if (argc >= 4 && std::strcmp(argv[1], "wait-exit") == 0)
        return waitExit(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)), static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
    if (argc >= 2 && std::strcmp(argv[1], "taskbar-created") == 0)
        return broadcast(RegisterWindowMessageA("TaskbarCreated"));
    if (argc >= 7 && std::strcmp(argv[1], "place") == 0)
        return place(handleOf(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (argc >= 3 && std::strcmp(argv[1], "front") == 0)
        return front(handleOf(argv[2]));
    if (argc >= 5 && std::strcmp(argv[1], "send") == 0) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(handleOf(argv[2]), static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                static_cast<WPARAM>(std::strtoull(argv[4], nullptr, 0)), 0, SMTO_ABORTIFHUNG, 10'000, &answer)
            == 0)
            return 1;
        std::printf("%llu\n", static_cast<unsigned long long>(answer));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "fullscreen") == 0)
        return fullScreen(static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)), argc >= 4 && std::strcmp(argv[3], "notice") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "deaf-window") == 0)
        return keepDeafWindow(argv[2]);
    std::fprintf(stderr, "usage: probe windows | clipboard | wait-exit <pid> <ms> | taskbar-created | place <handle> <x> <y> "
                         "<width> <height> | front <handle> | send <handle> <message> <wparam> | fullscreen <ms> [notice] | deaf-window <class>\n");
    return 2;
}
