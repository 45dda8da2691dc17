#include "clock/docking.h"
#include "clock/docksize.h"

#include "fakenativewindows.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(DockSize, FourteenTwipsPerPixelAndThirtyMoreInWidth)
{
    struct Case {
        const char* what;
        platform::ScreenRect clock;
        float width;
        float height;
    };
    const Case cases[] = {
        { "60 x 30 clock", { 100, 738, 160, 768 }, 870, 420 },
        { "no clock: all zero", {}, 30, 0 },
        { "one pixel", { 5, 5, 6, 6 }, 44, 14 },
        { "negative origin", { -70, -40, -10, -10 }, 870, 420 },
    };
    for (const Case& c : cases) {
        const mdlClock::DockSizeTwips size = mdlClock::dockSizeTwips(c.clock);
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

TEST(Docking, FindsTheClockFromTheTaskbarDown)
{
    FakeNativeWindows native;
    const auto clock = native.addTaskbar({ 964, 738, 1024, 768 });
    EXPECT_EQ(mdlClock::findTrayClock(native), clock);
    ASSERT_EQ(native.searches.size(), 3u);
    EXPECT_EQ(native.searches[1].second, "TrayNotifyWnd");
    EXPECT_EQ(native.searches[2].second, "TrayClockWClass");
}

TEST(Docking, AMissingStepHandsTheNullHandleOn)
{
    FakeNativeWindows native;
    native.add(platform::kNullWindow, "Shell_TrayWnd", {});
    EXPECT_EQ(mdlClock::findTrayClock(native), platform::kNullWindow);
    ASSERT_EQ(native.searches.size(), 3u);
    EXPECT_EQ(native.searches[2].first, platform::kNullWindow);
}

TEST(Docking, WithoutAClockTheWindowIsThirtyTwipsWideNoneHighAndNotReparented)
{
    FakeNativeWindows native;
    QWidget window;
    platform::ScreenRect clockRect;
    EXPECT_EQ(mdlClock::DockInTray(window, native, mdlClock::findTrayClock(native), clockRect), nullptr);
    EXPECT_EQ(clockRect, platform::ScreenRect {});
    EXPECT_EQ(window.size(), QSize(2, 0));
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_TRUE(window.windowHandle() == nullptr || window.windowHandle()->parent() == nullptr);
}

} // namespace
