#include "clock/frmmain.h"

#include "app/session.h"
#include "clock/applyskinfont.h"
#include "clock/backdrop.h"
#include "clock/docking.h"
#include "clock/docksize.h"
#include "clock/faceprint.h"
#include "clock/hostwatch.h"
#include "clock/shorttime.h"
#include "clock/taskbarsearch.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

    // A tray lays out, and may size the icon, within moments after it took the window in.
    m_trayPlaced = new QTimer(this);
    m_trayPlaced->setSingleShot(true);
    m_trayPlaced->setInterval(150);
    connect(m_trayPlaced, &QTimer::timeout, this, &FrmMain::showInTray);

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
    dock(takeHost(mdlClock::searchHosts(*env.nativeWindows)), Settle::No);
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

void FrmMain::dock(const mdlClock::Host& host, Settle settle)
{
    if (host.kind != mdlClock::HostKind::None)
        m_waitingNotice->stop();
    if (host.kind == mdlClock::HostKind::Tray) {
        requestTrayIcon(host);
        return;
    }
    // Whatever a tray asked of the window before does not hold in a clock.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_hostWatch->watchForEnd(host.window);
    if (host.kind == mdlClock::HostKind::TaskbarBar) {
        dockOverBar(host);
        return;
    }
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    m_hostWindow = mdlClock::DockInTray(*this, native, host.window, m_clockRect);
    placeFace(toolkit::screenAtNative(QPoint(m_clockRect.left, m_clockRect.top)));
    setVisible(false);
    // Heard of from before the copy on, so that no drawing of the clock's is missed.
    m_clockDrawn->stop();
    m_clockQuiet->stop();
    const bool drawingTold
        = settle == Settle::Yes && host.kind != mdlClock::HostKind::None && m_hostWatch->watchDrawing(host.window);
    {
        // A host event that the pending events bring (Windows delivers the taskbar's broadcast
        // to any message loop) waits until this docking is done instead of pulling the native
        // window away beneath it.
        const QScopedValueRollback docking(m_docking, true);
        // The backdrop's place is read over the native backend's own connection to the display:
        // the re-parenting, placing and hiding the toolkit asked for must have been carried out
        // by then, not merely sent, or the place read is the old one at the screen's corner.
        QGuiApplication::sync();
    }
    CopyDesktop();
    // The first print: the face shows the time from its first paint on.
    tmrTime_Timer();
#ifdef Q_OS_WIN
    // With no host yet the window is 0 pixels high, which X cannot show at all but Qt's
    // Windows platform turns into 160: it would stand at the screen's corner until a host
    // comes and docks it.
    if (host.kind == mdlClock::HostKind::None)
        return;
#endif
    if (drawingTold) {
        m_clockDrawn->start();
        awaitQuiet();
        return;
    }
    setVisible(true);
}

// The face over a taskbar that has no clock window: a window of its own at the clock's place,
// its backdrop what the bar shows there, above the taskbar.
void FrmMain::dockOverBar(const mdlClock::Host& bar)
{
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    setVisible(false);
    if (!mdlClock::DockOverBar(*this, native, bar.window, m_clockRect)) {
        // Gone between the search and now: the next taskbar announces itself, and a full-screen
        // window over this one says nothing of it.
        m_coveredByFullScreen = false;
        m_hosts.lost();
        return;
    }
    placeFace(toolkit::screenAtNative(QPoint(m_clockRect.left, m_clockRect.top)));
    // Under a full-screen window the screen shows that window, not the bar: the backdrop is
    // taken when the bar is uncovered.
    if (!m_coveredByFullScreen)
        showBarBackdropAndFace();
}

void FrmMain::showBarBackdropAndFace()
{
    {
        const QScopedValueRollback docking(m_docking, true);
        QGuiApplication::sync();
    }
    CopyDesktop();
    tmrTime_Timer();
    showOverBar();
}

void FrmMain::showOverBar()
{
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    const auto face = platform::WindowHandle(winId());
    // In the topmost band before it shows; the owner once more after: the toolkit sets a
    // window's owner anew as it shows it, to none, knowing nothing of another program's.
    native.ownAsTopmostTool(face, m_hosts.current().window);
    setVisible(true);
    native.ownAsTopmostTool(face, m_hosts.current().window);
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
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    const mdlClock::Host& current = m_hosts.current();
    const auto exists = [&native, current] {
        // A tray lives as long as its window owns the tray selection.
        return current.kind == mdlClock::HostKind::Tray ? native.findSystemTray() == current.window
                                                        : native.windowExists(current.window);
    };
    switch (m_hosts.onEvent(event, exists)) {
    case mdlClock::HostAction::Keep:
        return;
    case mdlClock::HostAction::Refit: {
        if (current.kind == mdlClock::HostKind::Tray) {
            trayIconResized(event.window);
            return;
        }
        if (current.kind == mdlClock::HostKind::TaskbarBar) {
            // The bar moved, changed its size or its scale: the place is worked out anew.
            const auto place = mdlClock::findBarClockPlace(native, current.window, mdlClock::scaleAtBar(native, current.window));
            if (place != m_clockRect)
                dock(current);
            return;
        }
        const std::optional<platform::ScreenRect> rect = native.windowRect(current.window);
        const auto size = [](const platform::ScreenRect& r) { return QSize(r.right - r.left, r.bottom - r.top); };
        // A clock that grew past any clock's size is given up like one that ended.
        if (rect && !mdlClock::clockFitsItsScreen(*rect)) {
            leaveHost();
            break;
        }
        if (rect && size(*rect) != size(m_clockRect))
            dock(current);
        return;
    }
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
        dock(takeHost(search));
        return;
    }
    case mdlClock::HostAction::Raise:
        if (isVisible())
            native.raiseTopmost(platform::WindowHandle(winId()));
        return;
    case mdlClock::HostAction::Cover:
        m_coveredByFullScreen = true;
        setVisible(false);
        return;
    case mdlClock::HostAction::Uncover:
        if (!m_coveredByFullScreen)
            return;
        m_coveredByFullScreen = false;
        showBarBackdropAndFace();
        return;
    case mdlClock::HostAction::Embed:
        if (event.window == m_trayIcon)
            m_trayPlaced->start();
        return;
    case mdlClock::HostAction::Leave:
        leaveHost();
        break;
    case mdlClock::HostAction::Search:
        break;
    }
    // The new host may be there already: a taskbar restarted quickly.
    const mdlClock::Host& host = takeHost(mdlClock::searchHosts(native));
    if (host.kind != mdlClock::HostKind::None)
        dock(host);
}

const mdlClock::Host& FrmMain::takeHost(const mdlClock::HostSearch& search)
{
    const mdlClock::Host& host = m_hosts.found(search);
    if (const std::optional<platform::ScreenRect> refused = m_hosts.takeRefusalNotice()) {
        std::fprintf(stderr, "trayface: the clock window is %lld x %lld pixels, larger than its screen or %d x %d; "
                             "not docking into it\n",
            static_cast<long long>(refused->right) - refused->left, static_cast<long long>(refused->bottom) - refused->top,
            int(mdlClock::kLargestClockWidth), int(mdlClock::kLargestClockHeight));
        std::fflush(stderr);
    }
    return host;
}

void FrmMain::requestTrayIcon(const mdlClock::Host& tray)
{
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    m_hostWatch->watchForEnd(tray.window);
    // The tray's visual: 32-bit where the tray asks for it (it draws the icon over its own
    // background), otherwise the default one, which shows the tray's background through the
    // parent-relative background of the window until the face is shown.
    const bool alpha = native.trayOffersAlpha(tray.window);
    setAttribute(Qt::WA_TranslucentBackground, alpha);
    setAttribute(Qt::WA_OpaquePaintEvent, !alpha);
    const double scale = toolkit::scaleOf(toolkit::screenAtNative(QPoint(0, 0)));
    const mdlClock::DockSize wanted = mdlClock::trayIconSize(scale);
    // The toolkit writes its own size hints when it shows the window, and trays read them
    // again then: they say the wanted size too.
    const QSize size(mdlClock::logicalExtentWithin(wanted.width, scale), mdlClock::logicalExtentWithin(wanted.height, scale));
    setMinimumSize(size);
    setMaximumSize(size);
    setBaseSize(size);
    resize(size);
    m_backdrop = {};
    const auto own = platform::WindowHandle(winId());
    // The tray gets a window of the backend's, ours inside it at the wanted size: whatever size
    // the tray gives its icon, the face keeps to what it asked for.
    m_trayIcon = native.createTrayIconWindow(tray.window, wanted.width, wanted.height);
    m_trayGranted = {};
    if (m_trayIcon != platform::kNullWindow) {
        m_hostWindow.reset(QWindow::fromWinId(WId(m_trayIcon)));
        windowHandle()->setParent(m_hostWindow.get());
        windowHandle()->setPosition(0, 0);
    } else {
        m_trayIcon = own;
    }
    {
        // The window is watched and described to the tray over the backend's own connections,
        // which must find it made: the toolkit's request to make it may not have been carried out.
        const QScopedValueRollback docking(m_docking, true);
        QGuiApplication::sync();
    }
    m_hostWatch->watchForEnd(m_trayIcon);
    native.requestTrayDock(tray.window, m_trayIcon, wanted.width, wanted.height, !alpha);
}

void FrmMain::showInTray()
{
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    if (m_hosts.current().kind != mdlClock::HostKind::Tray || m_trayIcon == platform::kNullWindow)
        return;
    std::optional<platform::ScreenRect> placed = native.windowRect(m_trayIcon);
    if (!placed)
        return;
    if (m_trayIcon != platform::WindowHandle(internalWinId())) {
        // Within the icon the tray sized, as large as it is up to the wanted size, no larger.
        m_trayGranted = QSize(placed->right - placed->left, placed->bottom - placed->top);
        const double scale = devicePixelRatioF();
        const mdlClock::DockSize wanted = mdlClock::trayIconSize(scale);
        const int width = std::min(m_trayGranted.width(), int(wanted.width));
        const int height = std::min(m_trayGranted.height(), int(wanted.height));
        setFixedSize(mdlClock::logicalExtentWithin(width, scale), mdlClock::logicalExtentWithin(height, scale));
        placed->right = placed->left + qRound(this->width() * scale);
        placed->bottom = placed->top + qRound(this->height() * scale);
    }
    m_clockRect = *placed;
    // The window is the tray's now: it is placed and sized there, the toolkit only follows.
    // With the default visual the tray has mapped the window, which shows nothing of its own
    // yet: the screen there is the tray's background.
    if (!testAttribute(Qt::WA_TranslucentBackground))
        m_backdrop = mdlClock::grabScreenPixels(*placed);
    mdlClock::HostWatch::quietAboutTrayMappedWindows();
    setVisible(true);
}

// The tray gave the face's icon another size: the face is laid out anew, its backdrop taken
// again from the tray while it is hidden.
void FrmMain::trayIconResized(platform::WindowHandle icon)
{
    if (icon != m_trayIcon || icon == platform::WindowHandle(internalWinId()) || m_trayGranted.isEmpty())
        return;
    const std::optional<platform::ScreenRect> rect = m_session.env().nativeWindows->windowRect(icon);
    if (!rect || QSize(rect->right - rect->left, rect->bottom - rect->top) == m_trayGranted)
        return;
    setVisible(false);
    m_trayPlaced->start();
}

void FrmMain::leaveHost()
{
    m_trayPlaced->stop();
    stopSettling();
    const platform::WindowHandle trayIcon = m_trayIcon;
    m_trayIcon = platform::kNullWindow;
    m_coveredByFullScreen = false;
    m_hosts.lost();
    const auto own = platform::WindowHandle(internalWinId());
    m_hostWatch->forgetDestroyed(own);
    setVisible(false);
    destroy(); // a new native window is made at the next docking
    m_hostWindow.reset();
    // The backend's icon window goes after ours, which lay inside it.
    if (trayIcon != platform::kNullWindow && trayIcon != own) {
        m_hostWatch->forgetDestroyed(trayIcon);
        m_session.env().nativeWindows->destroyTrayIconWindow(trayIcon);
    }
}

void FrmMain::CopyDesktop()
{
    // The window is hidden, so the screen shows at its place what lies beneath it. Docked in a
    // clock it lies at the clock's top-left corner: a hidden window's native geometry follows
    // the widget's only once it is shown. A backend that cannot tell where the window is
    // leaves it where it was put, at (0, 0).
    const double scale = devicePixelRatioF();
    platform::ScreenRect place { 0, 0, qRound(width() * scale), qRound(height() * scale) };
    const mdlClock::HostKind kind = m_hosts.current().kind;
    platform::NativeWindows& native = *m_session.env().nativeWindows;
    const bool overBar = kind == mdlClock::HostKind::TaskbarBar;
    if (overBar || kind == mdlClock::HostKind::TaskbarClock || kind == mdlClock::HostKind::ClockApplet) {
        // Over a bar the window lies over the clock's place, which the bar itself does not tell;
        // a clock window is asked anew: a panel that slides into place moves it without telling.
        const platform::ScreenRect clock
            = overBar ? m_clockRect : native.windowRect(m_hosts.current().window).value_or(m_clockRect);
        // The whole clock, so that its edges, which hold no text, are there to rebuild from.
        m_clockCapture = mdlClock::grabClock(clock);
        m_clockComplete = overBar || mdlClock::clockDrawnCompletely(m_clockCapture);
        // The clock's look without its text: the panel shows one time only, the face's.
        m_backdrop = mdlClock::backdropWithoutText(m_clockCapture.clock()).copy(0, 0, place.right, place.bottom);
        update();
        return;
    }
    m_clockComplete = true;
    if (const auto rect = native.windowRect(platform::WindowHandle(winId())))
        place = *rect;
    m_backdrop = mdlClock::grabScreenPixels(place);
    update();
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
