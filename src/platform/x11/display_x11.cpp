#include "platform/display.h"

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

void ignoreSignal(int) {}

// An X server that ends while a request is being written closes the socket under the writer:
// the write would raise SIGPIPE and kill the process before the toolkit sees the lost
// connection and ends with status 1. A handler that does nothing turns the signal into the
// write's EPIPE; unlike SIG_IGN it is reset at exec, so programs the clock starts get the
// default back.
void keepWritesToAClosedDisplayFromKilling()
{
    struct sigaction action = {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

std::string describe(const char* name, int error)
{
    const std::string quoted = std::string(" \"") + name + "\": ";
    switch (error) {
    case XCB_CONN_ERROR:
        return quoted + "no X server accepts connections there";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return quoted + "not the name of a display";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return quoted + "the display has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return quoted + "out of memory";
    default:
        return quoted + "the X server refused the connection (xcb error " + std::to_string(error) + ")";
    }
}

class X11DisplayCheck final : public DisplayCheck {
public:
    X11DisplayCheck()
    {
        keepWritesToAClosedDisplayFromKilling();
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || name[0] == '\0') {
            m_problem = ": DISPLAY is not set";
            return;
        }
        m_connection = xcb_connect(name, nullptr);
        if (const int error = xcb_connection_has_error(m_connection); error != 0)
            m_problem = describe(name, error);
    }

    ~X11DisplayCheck() override
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }

    X11DisplayCheck(const X11DisplayCheck&) = delete;
    X11DisplayCheck& operator=(const X11DisplayCheck&) = delete;

    const std::string& problem() const override { return m_problem; }

private:
    xcb_connection_t* m_connection = nullptr;
    std::string m_problem;
};

} // namespace

std::unique_ptr<DisplayCheck> checkDisplay()
{
    return std::make_unique<X11DisplayCheck>();
}

} // namespace platform
