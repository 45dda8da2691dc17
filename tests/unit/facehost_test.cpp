#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/hosts/barhost.h"
#include "clock/hosts/clockwindowhost.h"
#include "clock/hosts/facehost.h"
#include "clock/hosts/notifierhost.h"
#include "clock/hosts/trayhost.h"
#include "clock/timesource.h"

#include "fakenativewindows.h"
#include "testappdir.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {

class FaceHostTest : public ::testing::Test {
protected:
    TestAppDir dir;
    FakeNativeWindows native;
    mdlClock::FixedTimeSource time { QStringLiteral("10:02:05"), 1'709'287'325'250 };
    Session session { Environment { dir.path(), &native, &time } };
};

TEST_F(FaceHostTest, EachKindOfHostGetsItsOwnUnit)
{
    using mdlClock::HostKind;
    const struct {
        mdlClock::Host host;
        std::type_index unit;
    } cases[] = {
        { { HostKind::TaskbarClock, 0x100 }, typeid(mdlClock::ClockWindowHost) },
        { { HostKind::ClockApplet, 0x200 }, typeid(mdlClock::ClockWindowHost) },
        { { HostKind::TaskbarBar, 0x300 }, typeid(mdlClock::BarHost) },
        { { HostKind::Tray, 0x400 }, typeid(mdlClock::TrayHost) },
#ifndef _WIN32
        { { HostKind::StatusNotifier, 0 }, typeid(mdlClock::NotifierHost) },
#else
        // No session bus: the face waits as without a host.
        { { HostKind::StatusNotifier, 0 }, typeid(mdlClock::NoHost) },
#endif
        { {}, typeid(mdlClock::NoHost) },
    };
    for (const auto& c : cases) {
        const std::unique_ptr<mdlClock::FaceHost> unit = mdlClock::makeFaceHost(c.host, *session.frmMain.get());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(std::type_index(typeid(*unit)), c.unit) << int(c.host.kind);
        EXPECT_EQ(unit->host(), c.host);
    }
}

// A clock lives as long as its window; a tray only while its window owns the tray selection.
TEST_F(FaceHostTest, ATrayIsGoneOnceAnotherOwnsTheSelectionAClockOnlyWithItsWindow)
{
    const platform::WindowHandle clock = native.addTaskbar({ 900, 728, 960, 768 });
    const platform::WindowHandle tray = native.add(platform::kNullWindow, "tray", { 0, 0, 200, 30 });
    native.systemTray = tray;
    FrmMain& form = *session.frmMain.get();
    const auto clockUnit = mdlClock::makeFaceHost({ mdlClock::HostKind::TaskbarClock, clock }, form);
    const auto trayUnit = mdlClock::makeFaceHost({ mdlClock::HostKind::Tray, tray }, form);
    EXPECT_TRUE(clockUnit->exists(native));
    EXPECT_TRUE(trayUnit->exists(native));

    native.systemTray = 0x7100; // a new tray took the selection; the old window is still there
    EXPECT_TRUE(native.windowExists(tray));
    EXPECT_FALSE(trayUnit->exists(native));
    EXPECT_TRUE(clockUnit->exists(native));
}

} // namespace
