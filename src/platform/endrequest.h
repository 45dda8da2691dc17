#pragma once

// A request from outside to end the program the way its exit command does: what the installer
// and the uninstaller send a running copy before they replace or remove its files. Plain C++
// types only, so each backend builds without Qt.

#include <functional>
#include <memory>

namespace platform {

// The class of the hidden top-level window the Windows backend keeps for the request; the
// installer finds the running copy by it (tools/windows/trayface.nsi names it too) and sends it
// WM_CLOSE, as the system's own "end the program" does to a program's top-level windows.
inline constexpr const char* kEndRequestWindowClass = "TrayfaceInstance";

class EndRequestListener {
public:
    virtual ~EndRequestListener() = default;
};

// Calls end, on the caller's thread, when the request comes; listens until the listener is
// destroyed. Nothing where the system has no such request (the X11 builds).
std::unique_ptr<EndRequestListener> listenForEndRequest(std::function<void()> end);

} // namespace platform
