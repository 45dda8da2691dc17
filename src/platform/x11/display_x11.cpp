#include "platform/display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {
namespace {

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
