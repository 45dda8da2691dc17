// The bare Win32 clock trayface.exe is compared with under Wine: a 58x28 borderless top-level
// window that draws the time and repaints itself once a second. Nothing else, so its costs are
// those of a Win32 program with a one-second timer.
//
//   bare_clock <x> <y>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK clockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        SYSTEMTIME now;
        GetLocalTime(&now);
        char text[8];
        const int length = std::snprintf(text, sizeof text, "%02u:%02u", now.wHour, now.wMinute);
        RECT client;
        GetClientRect(window, &client);
        DrawTextA(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = clockProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "BareClock";
    RegisterClassA(&windowClass);
    const int x = argc > 2 ? std::atoi(argv[1]) : 0;
    const int y = argc > 2 ? std::atoi(argv[2]) : 0;
    const HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "BareClock", "bare clock", WS_POPUP | WS_VISIBLE,
        x, y, 58, 28, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetTimer(window, 1, 1000, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
