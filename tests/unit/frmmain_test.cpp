#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/timesource.h"
#include "skin/skinfiles.h"
#include "skin/skinstore.h"
#include "toolkit/failure.h"
#include "toolkit/picturebox.h"

#include "fakenativewindows.h"
#include "testappdir.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FrmMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SkinFont record;
        record.setName(QStringLiteral("Courier New"));
        record.Size = 11;
        record.Color = 0x000000FF;
        record.Bold = -1;
        dir.write(QStringLiteral("Data/Skinfont.dat"), skin::encodeRecord(record));
        skin::writePictureFile(dir.file(QStringLiteral("Data/Skinpic.pic")), skin::builtInFacePicture());
    }

    Environment environment() { return { dir.path(), &native, &time }; }

    TestAppDir dir;
    FakeNativeWindows native;
    mdlClock::FixedTimeSource time { QStringLiteral("10:02:05") };
};

TEST_F(FrmMainTest, StartUpLoadsAndAppliesTheStyleAndTicksPrintTheShortTime)
{
    Session session(environment());
    session.frmMain.load();
    FrmMain* form = session.frmMain.get();
    ASSERT_NE(form, nullptr);

    toolkit::PictureBox& face = form->picScr();
    EXPECT_EQ(face.size(), QSize(38, 17));
    EXPECT_EQ(face.pos(), QPoint(6, 8));
    EXPECT_EQ(face.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(face.font().pointSizeF(), 11.0);
    EXPECT_TRUE(face.font().bold());
    EXPECT_EQ(face.foreColor(), QColor(255, 0, 0));
    EXPECT_TRUE(face.printedText().isEmpty()); // the first text comes with the first tick
    EXPECT_EQ(form->tmrTime().interval(), 1000);
    EXPECT_TRUE(form->tmrTime().isActive());

    form->tmrTime_Timer();
    EXPECT_EQ(face.toolTip(), QStringLiteral("10:02:05"));
    EXPECT_EQ(face.printedText(), QStringList { QStringLiteral("10:02") });

    time.setTimeText(QStringLiteral("9:05:07 PM"));
    form->tmrTime_Timer();
    EXPECT_EQ(face.toolTip(), QStringLiteral("9:05:07 PM"));
    EXPECT_EQ(face.printedText(), QStringList { QStringLiteral("9:05") }); // one line, never more
}

TEST_F(FrmMainTest, WithoutATaskbarClockTheWindowIsThirtyTwipsWideAndNotDocked)
{
    Session session(environment());
    session.frmMain.load();
    FrmMain* form = session.frmMain.get();
    EXPECT_EQ(form->dockedInto(), platform::kNullWindow);
    EXPECT_EQ(form->size(), QSize(2, 0));
    EXPECT_EQ(form->clockRect(), platform::ScreenRect {});
}

TEST_F(FrmMainTest, DocksWhenATaskbarAppearsAndAgainAfterItWentAway)
{
    Session session(environment());
    session.frmMain.load();
    FrmMain* form = session.frmMain.get();
    ASSERT_NE(native.hostHandler, nullptr); // the watch runs from the start-up on
    EXPECT_EQ(form->dockedInto(), platform::kNullWindow);

    const auto first = native.addTaskbar({ 964, 738, 1024, 768 });
    native.report(platform::HostEvent::Kind::WindowsAppeared);
    EXPECT_EQ(form->dockedInto(), first);
    EXPECT_EQ(form->host().kind, mdlClock::HostKind::TaskbarClock);
    EXPECT_EQ(form->size(), QSize(58, 28));
    EXPECT_EQ(native.watched.back(), first);
    EXPECT_TRUE(form->isVisible());

    form->picScr().setToolTip(QStringLiteral("kept"));
    native.remove(native.findTopLevel("Shell_TrayWnd"));
    native.report(platform::HostEvent::Kind::WindowGone, first);
    EXPECT_EQ(form->dockedInto(), platform::kNullWindow);
    EXPECT_FALSE(form->isVisible());

    // A taller clock: the new rectangle counts; the face keeps its style.
    const auto second = native.addTaskbar({ 900, 728, 960, 768 });
    native.report(platform::HostEvent::Kind::WindowsAppeared);
    EXPECT_EQ(form->dockedInto(), second);
    EXPECT_EQ(form->clockRect(), (platform::ScreenRect { 900, 728, 960, 768 }));
    EXPECT_EQ(form->size(), QSize(58, 37));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->picScr().font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(form->picScr().toolTip(), QStringLiteral("kept"));
}

TEST_F(FrmMainTest, MatesClockHostsTheFaceWhereNoTaskbarClockIs)
{
    const auto panel = native.add(platform::kNullWindow, "Mate-panel", { 0, 0, 1024, 24 });
    const auto socket = native.add(panel, "", { 900, 0, 1000, 24 });
    const auto applet = native.add(socket, "Clock-applet", { 900, 0, 980, 24 });
    Session session(environment());
    session.frmMain.load();
    FrmMain* form = session.frmMain.get();
    EXPECT_EQ(form->dockedInto(), applet);
    EXPECT_EQ(form->host().kind, mdlClock::HostKind::ClockApplet);
    EXPECT_EQ(form->size(), QSize(76, 22)); // 80 x 24 pixels: 1150 x 336 twips, whole pixels inside
}

TEST_F(FrmMainTest, WhereOnlyATrayIsTheFaceAsksToBeAnIconAndWaitsToBeTakenIn)
{
    native.systemTray = 0x7000;
    Session session(environment());
    session.frmMain.load();
    FrmMain* form = session.frmMain.get();
    EXPECT_EQ(form->host().kind, mdlClock::HostKind::Tray);
    ASSERT_EQ(native.dockRequests.size(), 1u);
    EXPECT_EQ(native.dockRequests[0].tray, platform::WindowHandle(0x7000));
    EXPECT_EQ(native.dockRequests[0].icon, platform::WindowHandle(form->winId()));
    EXPECT_EQ(std::pair(native.dockRequests[0].width, native.dockRequests[0].height), std::pair(58, 28));
    EXPECT_EQ(form->size(), QSize(58, 28));
    EXPECT_FALSE(form->isVisible()); // shown only once the tray has taken the window in

    // A tray's ending: given back to the root, the window goes; the next tray gets a new one.
    native.systemTray = platform::kNullWindow;
    native.report(platform::HostEvent::Kind::Released, native.dockRequests[0].icon);
    EXPECT_EQ(form->host().kind, mdlClock::HostKind::None);
    EXPECT_FALSE(form->isVisible());
    native.systemTray = 0x7100;
    native.report(platform::HostEvent::Kind::TrayAnnounced, 0x7100);
    ASSERT_EQ(native.dockRequests.size(), 2u);
    EXPECT_EQ(native.dockRequests[1].tray, platform::WindowHandle(0x7100));
    EXPECT_EQ(form->host(), (mdlClock::Host { mdlClock::HostKind::Tray, 0x7100 }));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FrmMainTest, AMissingPictureStopsTheStartUp)
{
    QFile::remove(dir.file(QStringLiteral("Data/Skinpic.pic")));
    Session session(environment());
    try {
        session.frmMain.load();
        FAIL() << "the start-up went on without a picture";
    } catch (const toolkit::AppError& error) {
        EXPECT_EQ(error.failure(), toolkit::Failure::FileNotFound);
        EXPECT_TRUE(error.message().contains(QStringLiteral("Skinpic.pic")));
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ошибка 53")));
    }
}

} // namespace
