#pragma once

#include "clock/backdroprebuild.h"
#include "clock/hostdecision.h"
#include "clock/hosts/facehost.h"
#include "clock/wallclocktimer.h"
#include "platform/nativewindows.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <memory>

class QScreen;
class QTimer;
class QWindow;
class Session;
namespace mdlClock {
class HostWatch;
class ClockWindowHost;
class NoHost;
class BarHost;
class TrayHost;
}
namespace toolkit {
class PictureBox;
}

// The clock window: borderless, without a taskbar button, docked into the taskbar clock over
// the backdrop it captured there, with the face picScr and its timer tmrTime: the face changes
// at each wall-clock minute, its tooltip each second while it is shown.
// When its host goes away it waits, and docks again, the start-up's way, into the next one.
class FrmMain final : public QWidget {
    Q_OBJECT

public:
    explicit FrmMain(Session& session);
    ~FrmMain() override;

    // The start-up: single instance, style, docking, backdrop, show.
    void load();
    // Copies what the screen shows at the window's place into the window's backdrop.
    void CopyDesktop();

    toolkit::PictureBox& picScr() const { return *m_picScr; }
    mdlClock::WallClockTimer& tmrTime() const { return *m_tmrTime; }
    const QImage& backdrop() const { return m_backdrop; }
    const platform::ScreenRect& clockRect() const { return m_clockRect; }
    platform::WindowHandle dockedInto() const { return m_hosts.current().window; }
    const mdlClock::Host& host() const { return m_hosts.current(); }

    // What the host watch reported: carries out what the host decision makes of it.
    void hostEvent(const platform::HostEvent& event);

    // One tick of tmrTime: the tooltip, then the face's text.
    void tmrTime_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Trays that end send their icons the window manager's close request: the clock stays.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createFace();
    void createTimer();
    void placeFace(const QScreen* screen);
    void picScr_Click();
    void picScr_ToolTip(QPoint globalPos);
    void reprintSoon();
    void followTheSeconds(const QString& timeText);
    // Once a minute, or once a second where the face's text holds the seconds.
    mdlClock::WallClockTimer::Step restingStep() const;
    // The face docks into the current host, the way its host unit has: the clock window's way
    // is the start-up's docking sequence (DockInTray, hide, pending events, CopyDesktop, show).
    // Where the system tells of the clock's drawing, the face stays hidden until the clock has
    // stopped drawing for a moment (an applet just started draws black or garbage first, its
    // background later; it redraws what the hidden face uncovered), the copy taken again at
    // each drawing; a clock that draws only black is waited for a few seconds at most.
    void dock(mdlClock::Settle settle = mdlClock::Settle::Yes);
    void settled();
    void awaitQuiet();
    // Ends the waiting for the clock's drawing, face left as it is.
    void stopSettling();
    // The search's outcome becomes the current host; a clock it refused is told of once.
    const mdlClock::Host& takeHost(const mdlClock::HostSearch& search);
    // Gives up the native window that the system destroyed together with the host.
    void leaveHost();
    // The message that nothing to dock into has come since the start.
    void tellWaiting();

    // What the host units do with the window.
    friend class mdlClock::ClockWindowHost;
    friend class mdlClock::NoHost;
    friend class mdlClock::BarHost;
    friend class mdlClock::TrayHost;
    platform::NativeWindows& native() const;
    // Whatever a tray asked of the window before does not hold elsewhere.
    void plainWindow();
    // The toolkit's requests about the window carried out, not merely sent; a host event that
    // the pending events bring (Windows delivers the taskbar's broadcast to any message loop)
    // waits until then instead of pulling the native window away beneath it.
    void syncWithDisplay();
    // The backdrop from the whole clock at that rectangle, its text taken out; drawnCompletely
    // where no half-drawn clock can be there.
    void backdropFromClock(const platform::ScreenRect& clock, bool drawnCompletely);
    // The backdrop from what the screen shows at the window's place.
    void backdropFromScreen();

    Session& m_session;
    toolkit::PictureBox* m_picScr = nullptr;
    mdlClock::WallClockTimer* m_tmrTime = nullptr;
    // The tooltip shown over the face: where, since when, with which text.
    QPoint m_tipPos;
    QElapsedTimer m_tipShown; // invalid while no tooltip of ours is shown
    QString m_tipText;
    bool m_reprintPending = false;
    bool m_faceSeconds = false; // the face's text holds the seconds
    bool m_docking = false; // inside dock()'s letting pending events run
    QImage m_backdrop;
    mdlClock::ClockCapture m_clockCapture; // the clock and the host beside it, last taken
    bool m_clockComplete = true;           // whether that capture shows the clock wholly drawn
    platform::ScreenRect m_clockRect;
    mdlClock::HostDecision m_hosts;
    mdlClock::HostWatch* m_hostWatch = nullptr;
    std::unique_ptr<QWindow> m_hostWindow; // the toolkit's stand-in for the host window
    QTimer* m_clockDrawn = nullptr; // how long a clock that drew only black is waited for
    QTimer* m_clockQuiet = nullptr; // the clock has stopped drawing for a moment
    QTimer* m_waitingNotice = nullptr; // how long the start-up waits for a host before it says so
    std::unique_ptr<mdlClock::FaceHost> m_faceHost; // the unit of the current host
};
