#include "clock/barclockplace.h"
#include "clock/taskbarsearch.h"

#include "fakenativewindows.h"

#include <gtest/gtest.h>

namespace {

using mdlClock::BarEdge;
using platform::ScreenRect;

TEST(BarClockPlace, HalfTheBarElevenThirdsLongEndingAFifthOfAQuarterBeforeTheEnd)
{
    struct Case {
        const char* what;
        ScreenRect bar;
        BarEdge edge;
        double scale;
        ScreenRect place;
    };
    const Case cases[] = {
        // b = 24: 88 long, the show-desktop strip 5.
        { "48 at 100 %, bottom", { 0, 720, 1024, 768 }, BarEdge::Bottom, 1, { 931, 720, 1019, 768 } },
        { "48 at 100 %, top", { 0, 0, 1024, 48 }, BarEdge::Top, 1, { 931, 0, 1019, 48 } },
        // The small taskbar: b is three quarters of 32, the clock as long as on the default one.
        { "32 at 100 %, the small taskbar", { 0, 736, 1024, 768 }, BarEdge::Bottom, 1, { 931, 736, 1019, 768 } },
        // 40 is no small taskbar: b = 20, 73.3 long, a strip of 4.2.
        { "40 at 100 %", { 0, 728, 1024, 768 }, BarEdge::Bottom, 1, { 947, 728, 1020, 768 } },
        // The large taskbar: b = 36, 132 long, a strip of 7.5.
        { "72 at 100 %", { 0, 696, 1024, 768 }, BarEdge::Bottom, 1, { 884, 696, 1016, 768 } },
        { "72 at 100 %, top", { 0, 0, 1024, 72 }, BarEdge::Top, 1, { 884, 0, 1016, 72 } },
        // At 125 % the small taskbar (40) and the default one (60) give the same clock: b = 30.
        { "40 at 125 %, the small taskbar", { 0, 1040, 1600, 1080 }, BarEdge::Bottom, 1.25, { 1484, 1040, 1594, 1080 } },
        { "60 at 125 %", { 0, 1020, 1600, 1080 }, BarEdge::Bottom, 1.25, { 1484, 1020, 1594, 1080 } },
        { "48 at 150 %, the small taskbar", { 0, 1032, 1920, 1080 }, BarEdge::Bottom, 1.5, { 1780, 1032, 1912, 1080 } },
        { "72 at 150 %", { 0, 1008, 1920, 1080 }, BarEdge::Bottom, 1.5, { 1780, 1008, 1912, 1080 } },
        { "72 at 150 %, top", { 0, 0, 1920, 72 }, BarEdge::Top, 1.5, { 1780, 0, 1912, 72 } },
        // b = 42: 154 long, a strip of 8.75.
        { "84 at 175 %", { 0, 1356, 2560, 1440 }, BarEdge::Bottom, 1.75, { 2397, 1356, 2551, 1440 } },
        // b = 48: 176 long, a strip of 10.
        { "96 at 200 %", { 0, 1344, 2048, 1440 }, BarEdge::Bottom, 2, { 1862, 1344, 2038, 1440 } },
        { "96 at 200 %, top", { 0, 0, 2048, 96 }, BarEdge::Top, 2, { 1862, 0, 2038, 96 } },
        { "64 at 200 %, the small taskbar", { 0, 1376, 2048, 1440 }, BarEdge::Bottom, 2, { 1862, 1376, 2038, 1440 } },
        // A second monitor to the left of the first: its own right end.
        { "48 at 100 % on a monitor left of the primary one", { -1280, 976, 0, 1024 }, BarEdge::Bottom, 1,
            { -93, 976, -5, 1024 } },
        // Upright bars keep the clock at their lower end, across the whole bar.
        { "48 wide at the left", { 0, 0, 48, 768 }, BarEdge::Left, 1, { 0, 675, 48, 763 } },
        { "48 wide at the right", { 976, 0, 1024, 768 }, BarEdge::Right, 1, { 976, 675, 1024, 763 } },
        { "no bar", {}, BarEdge::Bottom, 1, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlClock::barClockPlace(c.bar, c.edge, c.scale), c.place) << c.what;
}

TEST(BarClockPlace, TheVisibleBarLiesAlongTheScreensEdge)
{
    const ScreenRect monitor { 0, 0, 1024, 768 };
    struct Case {
        const char* what;
        ScreenRect taskbar;
        std::int32_t thickness;
        BarEdge edge;
        ScreenRect bar;
    };
    const Case cases[] = {
        { "a bottom bar as high as its window", { 0, 720, 1024, 768 }, 48, BarEdge::Bottom, { 0, 720, 1024, 768 } },
        { "a bottom window taller than its bar", { 0, 696, 1024, 768 }, 48, BarEdge::Bottom, { 0, 720, 1024, 768 } },
        { "a top window taller than its bar", { 0, 0, 1024, 72 }, 48, BarEdge::Top, { 0, 0, 1024, 48 } },
        { "a left window wider than its bar", { 0, 0, 72, 768 }, 48, BarEdge::Left, { 0, 0, 48, 768 } },
        { "a right window wider than its bar", { 952, 0, 1024, 768 }, 48, BarEdge::Right, { 976, 0, 1024, 768 } },
        // Auto-hidden: slid off the screen but for a sliver, still the bottom's.
        { "an auto-hidden bottom bar", { 0, 766, 1024, 814 }, 48, BarEdge::Bottom, { 0, 766, 1024, 814 } },
        { "no Start button: the whole window", { 0, 696, 1024, 768 }, 0, BarEdge::Bottom, { 0, 696, 1024, 768 } },
        { "a Start button taller than the window", { 0, 720, 1024, 768 }, 60, BarEdge::Bottom, { 0, 720, 1024, 768 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mdlClock::barEdge(c.taskbar, monitor), c.edge) << c.what;
        EXPECT_EQ(mdlClock::visibleBar(c.taskbar, c.edge, c.thickness), c.bar) << c.what;
    }
}

TEST(TaskbarSearch, TheTaskbarIsToldByItsChildrenNotByBeingFirst)
{
    FakeNativeWindows decoyFirst;
    decoyFirst.add(platform::kNullWindow, "Shell_TrayWnd", { 0, 0, 1, 1 });
    const auto bar = decoyFirst.addBar({ 0, 720, 1024, 768 }, { 400, 720, 448, 768 });
    EXPECT_EQ(mdlClock::findTaskbar(decoyFirst).bar, bar);
    EXPECT_EQ(mdlClock::findTaskbar(decoyFirst).clock, platform::kNullWindow);

    // A clock window wins over Windows 11's shape, whichever comes first.
    FakeNativeWindows both;
    both.addBar({ 0, 720, 1024, 768 }, { 400, 720, 448, 768 });
    const auto clock = both.addTaskbar({ 964, 738, 1024, 768 });
    EXPECT_EQ(mdlClock::findTaskbar(both).clock, clock);
    EXPECT_EQ(mdlClock::findTaskbar(both).bar, platform::kNullWindow);

    // A content bridge with a clock window of its own is the classic taskbar (a restored one).
    FakeNativeWindows restored;
    const auto restoredBar = restored.addBar({ 0, 720, 1024, 768 }, { 0, 720, 48, 768 });
    const auto notify = restored.findChild(restoredBar, "TrayNotifyWnd");
    const auto restoredClock = restored.add(notify, "TrayClockWClass", { 964, 724, 1024, 764 });
    EXPECT_EQ(mdlClock::findTaskbar(restored).clock, restoredClock);

    struct Nothing {
        const char* what;
        std::vector<const char*> children;
    };
    const Nothing nothings[] = {
        { "no children", {} },
        { "an empty notification area", { "TrayNotifyWnd" } },
        { "a clock, but not in a notification area, and a bridge", { "TrayClockWClass", "Windows.UI.Composition.DesktopWindowContentBridge" } },
        { "the buttons without the bridge", { "Start", "TrayDummySearchControl", "ReBarWindow32", "TrayNotifyWnd" } },
    };
    for (const Nothing& n : nothings) {
        FakeNativeWindows native;
        const auto taskbar = native.add(platform::kNullWindow, "Shell_TrayWnd", { 0, 720, 1024, 768 });
        for (const char* child : n.children)
            native.add(taskbar, child, { 0, 720, 48, 768 });
        const mdlClock::TaskbarFound found = mdlClock::findTaskbar(native);
        EXPECT_EQ(found.clock, platform::kNullWindow) << n.what;
        EXPECT_EQ(found.bar, platform::kNullWindow) << n.what;
    }
}

TEST(TaskbarSearch, EveryOtherMonitorsTaskbarIsFoundBesideThePrimaryOne)
{
    struct Case {
        const char* what;
        std::vector<const char*> topLevels;
        std::size_t secondaries;
    };
    const Case cases[] = {
        { "one monitor", { "Shell_TrayWnd" }, 0 },
        { "three monitors", { "Shell_TrayWnd", "Shell_SecondaryTrayWnd", "Shell_SecondaryTrayWnd" }, 2 },
        { "the primary taskbar gone, another monitor's left", { "Shell_SecondaryTrayWnd" }, 1 },
        { "other programs' windows", { "Shell_TrayWnd", "Notepad", "Shell_SecondaryTrayWndX" }, 0 },
    };
    for (const Case& c : cases) {
        FakeNativeWindows native;
        std::vector<platform::WindowHandle> expected;
        for (const char* name : c.topLevels) {
            const auto window = native.add(platform::kNullWindow, name, { 0, 720, 1024, 768 });
            if (std::string_view(name) == "Shell_SecondaryTrayWnd")
                expected.push_back(window);
        }
        // A secondary taskbar's own children are no taskbars of their own.
        if (!expected.empty())
            native.add(expected.front(), "Shell_SecondaryTrayWnd", { 0, 720, 48, 768 });
        EXPECT_EQ(mdlClock::findSecondaryTaskbars(native), expected) << c.what;
        EXPECT_EQ(expected.size(), c.secondaries) << c.what;
    }
}

// Another monitor's taskbar has no clock window: its clock's place is Windows 11's, at its own
// right end, in the scale of its own monitor.
TEST(TaskbarSearch, ASecondaryTaskbarsClockLiesAtItsRightEndInItsMonitorsScale)
{
    struct Case {
        const char* what;
        ScreenRect window;
        std::optional<ScreenRect> start;
        double scale;
        ScreenRect place;
    };
    const Case cases[] = {
        { "48 at 100 %, right of the primary monitor", { 1024, 720, 2048, 768 }, ScreenRect { 1024, 720, 1072, 768 }, 1,
            { 1955, 720, 2043, 768 } },
        { "48 at 100 %, no Start button: the whole window", { 1024, 720, 2048, 768 }, std::nullopt, 1,
            { 1955, 720, 2043, 768 } },
        { "left of the primary monitor", { -1280, 976, 0, 1024 }, ScreenRect { -1280, 976, -1232, 1024 }, 1,
            { -93, 976, -5, 1024 } },
        // 72 device pixels at 150 %: the default taskbar there, b = 36.
        { "72 at 150 %", { 1024, 1368, 3584, 1440 }, ScreenRect { 1024, 1368, 1096, 1440 }, 1.5,
            { 3444, 1368, 3576, 1440 } },
        { "96 at 200 %", { 1024, 1344, 3072, 1440 }, ScreenRect { 1024, 1344, 1120, 1440 }, 2, { 2886, 1344, 3062, 1440 } },
    };
    for (const Case& c : cases) {
        FakeNativeWindows native;
        native.monitor = { c.window.left, c.window.bottom - 1440, c.window.right, c.window.bottom };
        const auto bar = native.add(platform::kNullWindow, "Shell_SecondaryTrayWnd", c.window);
        if (c.start)
            native.add(bar, "Start", *c.start);
        EXPECT_EQ(mdlClock::findBarClockPlace(native, bar, c.scale), c.place) << c.what;
    }
}

TEST(TaskbarSearch, TheClocksPlaceComesFromTheStartButtonsHeightAtTheOuterEdge)
{
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect start;
        ScreenRect place;
    };
    const Case cases[] = {
        { "48 at the bottom", { 0, 720, 1024, 768 }, { 400, 720, 448, 768 }, { 931, 720, 1019, 768 } },
        { "a window 24 taller than its bar", { 0, 696, 1024, 768 }, { 400, 720, 448, 768 }, { 931, 720, 1019, 768 } },
        { "48 at the top", { 0, 0, 1024, 48 }, { 400, 0, 448, 48 }, { 931, 0, 1019, 48 } },
        { "a top window 24 taller than its bar", { 0, 0, 1024, 72 }, { 400, 0, 448, 48 }, { 931, 0, 1019, 48 } },
    };
    for (const Case& c : cases) {
        FakeNativeWindows native;
        const auto bar = native.addBar(c.window, c.start);
        EXPECT_EQ(mdlClock::findBarClockPlace(native, bar, 1), c.place) << c.what;
    }
    FakeNativeWindows native;
    EXPECT_EQ(mdlClock::findBarClockPlace(native, 4711, 1), std::nullopt);
}

// The clock's element in the taskbar's tree is its place, read with a time limit, where it lies
// on the bar; anything else leaves the place to the geometry.
TEST(TaskbarSearch, TheClocksElementIsItsPlaceWhereItLiesOnTheBar)
{
    struct Case {
        const char* what;
        std::optional<ScreenRect> element;
        ScreenRect place;
    };
    const ScreenRect rule { 931, 720, 1019, 768 };
    const Case cases[] = {
        { "no element", std::nullopt, rule },
        { "left of the bell", ScreenRect { 880, 724, 968, 764 }, { 880, 724, 968, 764 } },
        { "the whole bar's height", ScreenRect { 900, 720, 990, 768 }, { 900, 720, 990, 768 } },
        { "empty", ScreenRect { 900, 724, 900, 764 }, rule },
        { "turned inside out", ScreenRect { 968, 724, 880, 764 }, rule },
        { "past the bar's end", ScreenRect { 960, 724, 1030, 764 }, rule },
        { "above the bar", ScreenRect { 880, 700, 968, 740 }, rule },
        { "on another monitor", ScreenRect { 1955, 720, 2043, 768 }, rule },
    };
    for (const Case& c : cases) {
        FakeNativeWindows native;
        const auto bar = native.addBar({ 0, 720, 1024, 768 }, { 400, 720, 448, 768 });
        if (c.element)
            native.clockElements[bar] = *c.element;
        EXPECT_EQ(mdlClock::findBarClockPlace(native, bar, 1), c.place) << c.what;
        EXPECT_EQ(native.elementLimits, std::vector<std::chrono::milliseconds> { std::chrono::milliseconds(200) }) << c.what;
    }
}

} // namespace
