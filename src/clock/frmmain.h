#pragma once

#include "clock/clockface.h"
#include "clock/wallclocktimer.h"
#include "platform/nativewindows.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <vector>

class QTimer;
class Session;

// The clock window: the face on the first host (the taskbar's clock, or MATE's first clock, or
// the tray), and the owner of the faces on every other host (the other monitors' taskbars,
// MATE's further clocks), all in the style of its picScr. Its timer tmrTime prints every face:
// the faces change at each wall-clock minute, the tooltip shown each second. The host watch
// tells every face of its host; a face whose host goes away goes with it (the first one waits
// and docks again, the start-up's way, into the next host), one for a new host comes.
class FrmMain final : public mdlClock::ClockFace {
    Q_OBJECT

public:
    explicit FrmMain(Session& session);
    ~FrmMain() override;

    // The start-up: single instance, style, docking, backdrop, show.
    void load();

    mdlClock::WallClockTimer& tmrTime() const { return *m_tmrTime; }
    // Every face, this window's first; those of hosts that went are gone.
    std::vector<mdlClock::ClockFace*> faces();

    // What the host watch reported: every face carries out what the host decision makes of
    // it, then faces come for the hosts a search finds.
    void hostEvent(const platform::HostEvent& event);

    // One tick of tmrTime: the tooltips, then the faces' text.
    void tmrTime_Timer();

private:
    // What the faces ask of their owner.
    friend class mdlClock::ClockFace;
    platform::NativeWindows& native() const;
    mdlClock::HostWatch& hostWatch() const { return *m_hostWatch; }
    // Everything that could host a face now, the session bus's status-notifier host included.
    mdlClock::HostSearch searchAllHosts();
    void picScr_Click();
    void picScr_ToolTip(mdlClock::ClockFace& face, QPoint globalPos);
    void reprintSoon();

    void createTimer();
    void followTheSeconds(const QString& toolTip);
    // Once a minute, or once a second where the face's text holds the seconds.
    mdlClock::WallClockTimer::Step restingStep() const;
    // The hosts a search found that no face lives in get one: this window first, where it waits.
    void adoptHosts(const mdlClock::HostSearch& search, mdlClock::Settle settle);
    // The faces other than this window's that have left their hosts go.
    void dropLeftFaces();
    // Every face shows this window's style: font, colour and picture.
    void shareStyle();
    void shareStyleWith(mdlClock::ClockFace& face) const;
    // The message that nothing to dock into has come since the start.
    void tellWaiting();

    Session& m_session;
    mdlClock::WallClockTimer* m_tmrTime = nullptr;
    mdlClock::HostWatch* m_hostWatch = nullptr;
    mdlClock::NotifierWatch* m_notifierWatch = nullptr;
    std::vector<std::unique_ptr<mdlClock::ClockFace>> m_otherFaces;
    // The tooltip shown over a face: which, where, since when, with which text.
    QPointer<mdlClock::ClockFace> m_tipFace;
    QPoint m_tipPos;
    QElapsedTimer m_tipShown; // invalid while no tooltip of ours is shown
    QString m_tipText;
    bool m_reprintPending = false;
    bool m_faceSeconds = false; // the face's text holds the seconds
    QTimer* m_waitingNotice = nullptr; // how long the start-up waits for a host before it says so
    QPointer<QWidget> m_waitingBox; // the window that says so, while it is open
};
