#include "platform/win/broadcastwindow_win.h"

#include <utility>

namespace platform::win {

BroadcastWindow::BroadcastWindow(Handler handler, const char* className)
    : m_handler(std::move(handler))
{
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass); // fails harmlessly when already registered
    // Top-level (a message-only window gets no broadcasts), never shown, no taskbar button.
    m_window = CreateWindowExA(WS_EX_TOOLWINDOW, className, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
        GetModuleHandleA(nullptr), this);
}

BroadcastWindow::~BroadcastWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

LRESULT CALLBACK BroadcastWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
    auto* self = reinterpret_cast<BroadcastWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && self->m_handler && self->m_handler(message, wParam, lParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::win
