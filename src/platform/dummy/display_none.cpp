#include "platform/display.h"

namespace platform {
namespace {

// A build without the X11 backend leaves the window system to the toolkit.
class NoDisplayCheck final : public DisplayCheck {
public:
    const std::string& problem() const override { return m_none; }

private:
    std::string m_none;
};

} // namespace

std::unique_ptr<DisplayCheck> checkDisplay()
{
    return std::make_unique<NoDisplayCheck>();
}

} // namespace platform
