#include "clock/frmmain.h"

#include "app/session.h"
#include "clock/applyskinfont.h"
#include "clock/backdrop.h"
#include "clock/docking.h"
#include "clock/faceprint.h"
#include "clock/hosts/facehost.h"
#include "clock/hostwatch.h"
#include "clock/shorttime.h"
#include "clock/timesource.h"
#include "clock/wallclocktimer.h"
#include "skin/skinfiles.h"
#include "skin/skinstore.h"
#include "toolkit/picturebox.h"
#include "toolkit/screens.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
// The face's place in the clock window, in the pixels of the given screen.
QPoint facePlace(const QScreen* screen)
{
    return toolkit::twipsRect(90, 120, 0, 0, toolkit::screenDpi(screen)).topLeft();
}
} // namespace

FrmMain::FrmMain(Session& session)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window never becomes active, and Qt shows tooltips only over active windows otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setGeometry(toolkit::twipsRect(0, 0, 960, 1020));
    createFace();
    createTimer();

    m_faceHost = mdlClock::makeFaceHost(m_hosts.current(), *this);

    m_clockDrawn = new QTimer(this);
    m_clockDrawn->setSingleShot(true);
    m_clockDrawn->setInterval(3000);
    connect(m_clockDrawn, &QTimer::timeout, this, [this] {
        CopyDesktop();
        if (!m_clockComplete)
            m_backdrop = mdlClock::backdropOfHalfDrawnClock(m_clockCapture).copy(m_backdrop.rect());
        settled();
    });
    // An applet draws itself in several steps: the face shows once they have stopped.
    m_clockQuiet = new QTimer(this);
    m_clockQuiet->setSingleShot(true);
    m_clockQuiet->setInterval(150);
    connect(m_clockQuiet, &QTimer::timeout, this, &FrmMain::settled);

    m_waitingNotice = new QTimer(this);
    m_waitingNotice->setSingleShot(true);
    m_waitingNotice->setInterval(session.env().waitingNoticeMs);
    connect(m_waitingNotice, &QTimer::timeout, this, &FrmMain::tellWaiting);

    m_hostWatch = new mdlClock::HostWatch(
        *session.env().nativeWindows, [this](const platform::HostEvent& event) { hostEvent(event); }, this);
}

// Once a minute at the wall-clock minute; once a second only while the tooltip is shown.
void FrmMain::createTimer()
{
    m_tmrTime = new mdlClock::WallClockTimer(*m_session.env().timeSource, this);
    connect(m_tmrTime, &mdlClock::WallClockTimer::timeout, this, &FrmMain::tmrTime_Timer);
    m_tmrTime->start();
}

FrmMain::~FrmMain()
{
    // The native window goes before the stand-in of its parent, which would take it along.
    if (m_hostWindow)
        destroy();
}

void FrmMain::createFace()
{
    m_picScr = new toolkit::PictureBox(this);
    m_picScr->resize(toolkit::twipsRect(0, 0, 570, 255).size());
    placeFace(nullptr);
    m_picScr->setAutoSize(true);
    m_picScr->setPicture(skin::builtInFacePicture());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setItalic(true);
    m_picScr->setFont(font);
    m_picScr->setForeColor(Qt::white);
    m_picScr->setBackColor(Qt::white);
    connect(m_picScr, &toolkit::PictureBox::styleChanged, this, &FrmMain::reprintSoon);
    m_picScr->installEventFilter(this);
}

// The face's place in the window, in the pixels of the screen the window is docked on.
void FrmMain::placeFace(const QScreen* screen)
{
    m_picScr->move(facePlace(screen));
}

void FrmMain::load()
{
    const Environment& env = m_session.env();
    if (env.anotherInstanceRunning()) {
        QApplication::beep();
        QApplication::processEvents();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    mdlClock::LoadSkin(env.appDir, *m_picScr);
    mdlClock::ApplySkinFont(*m_picScr);
    // Watching starts before the search, so that a host appearing meanwhile is not missed.
    m_hostWatch->start();
    // A clock found at the start-up has long drawn itself: the face shows at once.
    takeHost(mdlClock::searchHosts(*env.nativeWindows));
    dock(mdlClock::Settle::No);
    if (m_hosts.takeWaitingNotice()) {
        std::fputs("trayface: nothing to dock into (no taskbar clock window, no system tray); waiting for one "
                   "to appear\n",
            stderr);
        std::fflush(stderr);
        if (env.showWaitingNotice)
            m_waitingNotice->start();
    }
}

void FrmMain::tellWaiting()
{
    if (m_hosts.hadHost())
        return;
    m_session.env().showWaitingNotice(QStringLiteral(
        "Часы не нашли панель задач, на которую можно встать: ни окна часов панели задач "
        "(Shell_TrayWnd > TrayNotifyWnd > TrayClockWClass), ни панели задач Windows 11 "
        "(Shell_TrayWnd с Windows.UI.Composition.DesktopWindowContentBridge). Часы ждут и встанут на "
        "место, как только панель задач появится."));
}

void FrmMain::dock(mdlClock::Settle settle)
{
    // The notice tells only of a start that found nothing.
    if (m_hosts.hadHost())
        m_waitingNotice->stop();
    m_faceHost->attach(settle);
}

platform::NativeWindows& FrmMain::native() const
{
    return *m_session.env().nativeWindows;
}

void FrmMain::plainWindow()
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FrmMain::syncWithDisplay()
{
    const QScopedValueRollback docking(m_docking, true);
    // The backdrop's place is read over the native backend's own connection to the display:
    // the re-parenting, placing and hiding the toolkit asked for must have been carried out
    // by then, not merely sent, or the place read is the old one at the screen's corner.
    QGuiApplication::sync();
}

// A clock that shows black or another window's pixels where its edges should look like the host
// beside it has not drawn itself yet: the quiet counts from a complete drawing.
void FrmMain::awaitQuiet()
{
    if (m_clockComplete)
        m_clockQuiet->start();
}

void FrmMain::stopSettling()
{
    m_clockDrawn->stop();
    m_clockQuiet->stop();
    m_hostWatch->stopWatchingDrawing();
}

void FrmMain::settled()
{
    stopSettling();
    setVisible(true);
}

void FrmMain::hostEvent(const platform::HostEvent& event)
{
    if (m_docking) {
        QMetaObject::invokeMethod(this, [this, event] { hostEvent(event); }, Qt::QueuedConnection);
        return;
    }
    platform::NativeWindows& native = this->native();
    const mdlClock::Host& current = m_hosts.current();
    switch (m_hosts.onEvent(event, [this, &native] { return m_faceHost->exists(native); })) {
    case mdlClock::HostAction::Keep:
        return;
    case mdlClock::HostAction::Refit:
        if (m_faceHost->refit(event.window))
            return;
        leaveHost();
        break;
    case mdlClock::HostAction::Drawn:
        // The face is still hidden: the screen there is the clock's drawing alone.
        if (m_clockDrawn->isActive()) {
            CopyDesktop();
            awaitQuiet();
        }
        return;
    case mdlClock::HostAction::Better: {
        const mdlClock::HostSearch search = mdlClock::searchHosts(native);
        if (!mdlClock::isBetterHost(mdlClock::chooseHost(search), current))
            return;
        leaveHost();
        takeHost(search);
        dock();
        return;
    }
    case mdlClock::HostAction::Raise:
        if (isVisible())
            native.raiseTopmost(platform::WindowHandle(winId()));
        return;
    case mdlClock::HostAction::Cover:
        m_faceHost->cover();
        return;
    case mdlClock::HostAction::Uncover:
        m_faceHost->uncover();
        return;
    case mdlClock::HostAction::Embed:
        m_faceHost->embedded(event.window);
        return;
    case mdlClock::HostAction::Leave:
        leaveHost();
        break;
    case mdlClock::HostAction::Search:
        break;
    }
    // The new host may be there already: a taskbar restarted quickly.
    if (takeHost(mdlClock::searchHosts(native)).window != platform::kNullWindow)
        dock();
}

const mdlClock::Host& FrmMain::takeHost(const mdlClock::HostSearch& search)
{
    const mdlClock::Host& host = m_hosts.found(search);
    m_faceHost = mdlClock::makeFaceHost(host, *this);
    if (const std::optional<platform::ScreenRect> refused = m_hosts.takeRefusalNotice()) {
        std::fprintf(stderr, "trayface: the clock window is %lld x %lld pixels, larger than its screen or %d x %d; "
                             "not docking into it\n",
            static_cast<long long>(refused->right) - refused->left, static_cast<long long>(refused->bottom) - refused->top,
            int(mdlClock::kLargestClockWidth), int(mdlClock::kLargestClockHeight));
        std::fflush(stderr);
    }
    return host;
}

void FrmMain::leaveHost()
{
    stopSettling();
    m_hosts.lost();
    const std::unique_ptr<mdlClock::FaceHost> left = std::exchange(m_faceHost, mdlClock::makeFaceHost(m_hosts.current(), *this));
    const auto own = platform::WindowHandle(internalWinId());
    m_hostWatch->forgetDestroyed(own);
    setVisible(false);
    destroy(); // a new native window is made at the next docking
    m_hostWindow.reset();
    left->detached(own);
}

void FrmMain::CopyDesktop()
{
    // The window is hidden, so the screen shows at its place what lies beneath it.
    m_faceHost->copyBackdrop();
    update();
}

void FrmMain::backdropFromClock(const platform::ScreenRect& clock, bool drawnCompletely)
{
    // Docked in a clock the window lies at the clock's top-left corner: a hidden window's
    // native geometry follows the widget's only once it is shown.
    const double scale = devicePixelRatioF();
    // The whole clock, so that its edges, which hold no text, are there to rebuild from.
    m_clockCapture = mdlClock::grabClock(clock);
    m_clockComplete = drawnCompletely || mdlClock::clockDrawnCompletely(m_clockCapture);
    // The clock's look without its text: the panel shows one time only, the face's.
    m_backdrop = mdlClock::backdropWithoutText(m_clockCapture.clock()).copy(0, 0, qRound(width() * scale), qRound(height() * scale));
}

void FrmMain::backdropFromScreen()
{
    // A backend that cannot tell where the window is leaves it where it was put, at (0, 0).
    const double scale = devicePixelRatioF();
    platform::ScreenRect place { 0, 0, qRound(width() * scale), qRound(height() * scale) };
    m_clockComplete = true;
    if (const auto rect = native().windowRect(platform::WindowHandle(winId())))
        place = *rect;
    m_backdrop = mdlClock::grabScreenPixels(place);
}

void FrmMain::tmrTime_Timer()
{
    const mdlClock::TimeSource& source = *m_session.env().timeSource;
    const QString timeText = source.timeText();
    const QString shortTime = mdlClock::ShortTime(timeText);
    // Where the face's own text holds the seconds, it changes every second. Only a text the
    // cut left whole can hold them: the usual one costs no more formatting.
    m_faceSeconds = shortTime == timeText
        && mdlClock::shortTimeKeepsSeconds([&source](qint64 at) { return source.timeText(at); }, source.now());
    m_picScr->setToolTip(timeText);
    followTheSeconds(timeText);
    m_picScr->cls();
    // Laid out for the window: the design's place where the picture fits, else filling it.
    mdlClock::printFace(*m_picScr, size(), facePlace(screen()), shortTime, m_faceSeconds);
}

mdlClock::WallClockTimer::Step FrmMain::restingStep() const
{
    return m_faceSeconds ? mdlClock::WallClockTimer::Step::Second : mdlClock::WallClockTimer::Step::Minute;
}

// A style put on the face shows at once, not at the next minute: one print once the whole style
// is on, at the event loop's next turn.
void FrmMain::reprintSoon()
{
    if (m_reprintPending)
        return;
    m_reprintPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_reprintPending = false;
        tmrTime_Timer();
    }, Qt::QueuedConnection);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picScr && event->type() == QEvent::ToolTip)
        picScr_ToolTip(static_cast<QHelpEvent*>(event)->globalPos());
    return QWidget::eventFilter(watched, event);
}

// The whole face is the menu's button, for the left button and for the right one that people
// use on a panel: the picture and the backdrop around it alike (the picture leaves its clicks
// to the window beneath).
void FrmMain::mouseReleaseEvent(QMouseEvent* event)
{
    const bool menuButton = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (menuButton && rect().contains(event->position().toPoint()))
        picScr_Click();
    QWidget::mouseReleaseEvent(event);
}

// The tooltip is about to come up with the face's tooltip text, last set at the minute: it gets
// the time of now, and the seconds from then on.
void FrmMain::picScr_ToolTip(QPoint globalPos)
{
    if (m_tipShown.isValid() && QToolTip::isVisible())
        return; // already shown; a move over the face keeps it as it is
    tmrTime_Timer();
    m_tipPos = globalPos;
    m_tipText = m_picScr->toolTip();
    m_tipShown.start();
    m_tmrTime->setStep(mdlClock::WallClockTimer::Step::Second);
}

// Qt shows a tooltip with the text it had when it came up. While ours is shown its text is
// replaced each second, keeping the time it closes at by itself; once it has closed (the
// pointer left, a click, its time ran out), the timer goes back to minutes.
void FrmMain::followTheSeconds(const QString& timeText)
{
    if (!m_tipShown.isValid()) {
        if (m_tmrTime->step() != restingStep())
            m_tmrTime->setStep(restingStep());
        return;
    }
    // Qt's own display time for a short tooltip text.
    constexpr qint64 displayMs = 10'000;
    const qint64 left = displayMs - m_tipShown.elapsed();
    if (!QToolTip::isVisible() || QToolTip::text() != m_tipText || left <= 0) {
        m_tipShown.invalidate();
        m_tmrTime->setStep(restingStep());
        return;
    }
    QToolTip::showText(m_tipPos, timeText, m_picScr, {}, int(left));
    m_tipText = timeText;
}

void FrmMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
    } else if (m_backdrop.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawImage(0, 0, m_backdrop);
}

void FrmMain::resizeEvent(QResizeEvent*)
{
    // A tray gives the window its size: the face is laid out anew for it.
    reprintSoon();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void FrmMain::picScr_Click()
{
    m_session.frmMenu.show();
}
