#include "platform/nativewindows.h"

namespace platform {
namespace {

class DummyNativeWindows final : public NativeWindows {
public:
    WindowHandle findTopLevel(std::string_view) override { return kNullWindow; }
    WindowHandle findChild(WindowHandle, std::string_view) override { return kNullWindow; }
    std::optional<ScreenRect> windowRect(WindowHandle) override { return std::nullopt; }
    WindowHandle findDescendant(WindowHandle, std::string_view) override { return kNullWindow; }
    bool windowExists(WindowHandle) override { return false; }
    int startHostWatch(HostEventHandler) override { return -1; }
    void watchForEnd(WindowHandle) override {}
    bool readHostEvents() override { return false; }
    bool isErrorAbout(const void*, WindowHandle) override { return false; }
    void typeKey(char) override {}
};

} // namespace

std::unique_ptr<NativeWindows> createDummyNativeWindows()
{
    return std::make_unique<DummyNativeWindows>();
}

} // namespace platform
