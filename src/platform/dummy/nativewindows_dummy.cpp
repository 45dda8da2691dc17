#include "platform/nativewindows.h"

namespace platform {
namespace {

class DummyNativeWindows final : public NativeWindows {
public:
    WindowHandle findTopLevel(std::string_view) override { return kNullWindow; }
    WindowHandle findChild(WindowHandle, std::string_view) override { return kNullWindow; }
    std::optional<ScreenRect> windowRect(WindowHandle) override { return std::nullopt; }
    void typeKey(char) override {}
};

} // namespace

std::unique_ptr<NativeWindows> createDummyNativeWindows()
{
    return std::make_unique<DummyNativeWindows>();
}

} // namespace platform
