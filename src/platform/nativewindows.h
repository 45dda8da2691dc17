#pragma once

// The few native window-system operations the clock needs that Qt does not offer: finding
// another program's windows by class, reading their rectangles, watching for the windows that
// can host the clock to come and go, and typing a key into the system's keyboard input.
// Plain C++ types only, so each backend builds without Qt.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A native window id (an X11 window or an HWND); 0 is the null handle.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNullWindow = 0;

// A rectangle in screen pixels; right and bottom lie one past the last column and row.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the host watch reports.
struct HostEvent {
    enum class Kind {
        WindowsAppeared, // new top-level windows, or the shell made its taskbar anew; on X11 only
                         // the windows that may hold a host (a panel, a taskbar, a window new in a
                         // panel's tree), each looked at by itself
        WindowGone,      // a window given to watchForEnd (or a top-level window) was destroyed
        TrayAnnounced,   // a new system tray took the screen's tray selection
        Embedded,        // a window given to watchForEnd was re-parented into another window
        Released,        // a window given to watchForEnd was re-parented back to the root
        Reshaped,        // a window given to watchForEnd was moved or resized
        Drawn,           // a window given to watchDrawing was drawn into
        Foreground,      // window came to the foreground (Win32)
        FullScreenOn,    // a full-screen window now covers the monitor of the window given to watchForEnd
        FullScreenOff,   // it no longer does
        LookChanged,     // the system's colours or theme changed: every host draws itself anew
        Cloaked,         // a window given to watchForEnd was cloaked (Task View, another virtual desktop)
        Uncloaked,       // it shows again
    };
    Kind kind = Kind::WindowsAppeared;
    // The window gone, embedded, released, reshaped, drawn or in the foreground; for the
    // full-screen news, the watched window; for new windows the one that appeared, where the
    // system tells (X11), else the null handle.
    WindowHandle window = kNullWindow;
};
using HostEventHandler = std::function<void(const HostEvent&)>;

class NativeWindows {
public:
    virtual ~NativeWindows() = default;

    // The topmost top-level window whose class matches (ignoring case), or the null handle.
    virtual WindowHandle findTopLevel(std::string_view className) = 0;

    // Every top-level window whose class matches (ignoring case), topmost first.
    virtual std::vector<WindowHandle> findTopLevels(std::string_view className)
    {
        const WindowHandle window = findTopLevel(className);
        return window == kNullWindow ? std::vector<WindowHandle> {} : std::vector<WindowHandle> { window };
    }

    // The first child of parent whose class matches (ignoring case); a null parent searches
    // the top-level windows, as findTopLevel does. The null handle when there is none.
    virtual WindowHandle findChild(WindowHandle parent, std::string_view className) = 0;

    // The window's outer rectangle in screen pixels; nothing for a null or unknown handle.
    virtual std::optional<ScreenRect> windowRect(WindowHandle window) = 0;

    // The first window of the class (ignoring case) anywhere below ancestor, searched level by
    // level; a null ancestor searches the trees of all top-level windows. On X11 only a viewable
    // window counts: toolkits leave a hidden leader window of the program's class at the top.
    virtual WindowHandle findDescendant(WindowHandle ancestor, std::string_view className) = 0;
    // Every window that findDescendant would take, in its order, none below another of them.
    virtual std::vector<WindowHandle> findDescendants(WindowHandle ancestor, std::string_view className)
    {
        const WindowHandle window = findDescendant(ancestor, className);
        return window == kNullWindow ? std::vector<WindowHandle> {} : std::vector<WindowHandle> { window };
    }

    // The rectangle of the monitor the window lies on (most of it), in screen pixels; nothing
    // where the system does not tell.
    virtual std::optional<ScreenRect> monitorRect(WindowHandle /*window*/) { return std::nullopt; }

    // Makes window, a top-level window of ours, a tool window owned by owner (another
    // program's top-level window): it never takes the activation, has no taskbar button and
    // stands above its owner, in the topmost band. Where there is no such thing it does nothing.
    virtual void ownAsTopmostTool(WindowHandle /*window*/, WindowHandle /*owner*/) {}
    // Puts the window at the top of the topmost band again, without activating it.
    virtual void raiseTopmost(WindowHandle /*window*/) {}
    // Moves and sizes a top-level window of ours to the rectangle in device pixels, without
    // activating it or changing its visibility.
    virtual void placeWindow(WindowHandle /*window*/, const ScreenRect& /*rect*/) {}

    // The clock's bounds on a taskbar that draws its clock itself, as the taskbar's own
    // accessibility tree tells them (Windows 11: the date and time inside the notification-centre
    // button, without the bell beside it), device pixels. Nothing where the tree has no such
    // element or does not answer within limit, which is as long as the call waits.
    virtual std::optional<ScreenRect> clockElementRect(WindowHandle /*bar*/, std::chrono::milliseconds /*limit*/)
    {
        return std::nullopt;
    }

    // Whether the window (or, for a window manager's frame, the client inside it) has the
    // class, ignoring case.
    virtual bool isOfClass(WindowHandle /*window*/, std::string_view /*className*/) { return false; }

    // Whether the handle names a window that exists now.
    virtual bool windowExists(WindowHandle window) = 0;

    // Starts reporting host events to handler, which runs on the caller's thread. Answers a
    // descriptor that becomes readable when events wait, after which readHostEvents must run;
    // -1 when the events come through the thread's own message queue instead (Win32). Nothing
    // polls: without events nothing runs.
    virtual int startHostWatch(HostEventHandler handler) = 0;
    // Reports the window's destruction as a WindowGone event and its moves and size changes as
    // Reshaped ones, where the system tells them. On Win32 also a change of the foreground
    // window (Foreground), a full-screen window over the window's monitor (FullScreenOn and
    // Off) and display, work-area and scale changes (Reshaped); a taskbar ended by force tells
    // nothing, the new taskbar's announcement stands for it. Several windows may be watched at
    // once (one per face); each event names the watched window it is about, and each window is
    // watched until it is gone or stopWatching is called for it. On Win32 a new top-level
    // taskbar window (the primary's class or a secondary monitor's) and a display change are
    // reported as WindowsAppeared.
    virtual void watchForEnd(WindowHandle window) = 0;
    // The window is watched no more: nothing more is reported about it. Unknown windows and
    // the null handle do nothing.
    virtual void stopWatching(WindowHandle /*window*/) {}
    // Reports every event that waits on the descriptor startHostWatch gave, and those that
    // came while its handlers ran. False once the descriptor has nothing more to give (the
    // connection to the display is lost). A call that selects what the watch hears
    // (startHostWatch, watchForEnd) may take waiting events in without reporting them, so that
    // the descriptor no longer shows them: made outside readHostEvents, it must be followed by
    // one readHostEvents.
    virtual bool readHostEvents() = 0;

    // Reports each drawing into the window as a Drawn event naming it, until
    // stopWatchingDrawing for it; several windows may be watched at once. The window is
    // cleared to its background and its owner asked to draw all of it anew. False where the
    // system cannot tell when a window is drawn into: then nothing is reported. Selects what
    // the watch hears, as watchForEnd does.
    virtual bool watchDrawing(WindowHandle /*window*/) { return false; }
    virtual void stopWatchingDrawing(WindowHandle /*window*/) {}

    // The top-level window that holds window (itself when it is one), the null handle where
    // there is none or the system does not tell.
    virtual WindowHandle topLevelOf(WindowHandle /*window*/) { return kNullWindow; }
    // Has the system paint the window's background anew, carried out by the time this
    // returns: a window that shows its parent's background then shows what the parent has now.
    virtual void repaintBackground(WindowHandle /*window*/) {}

    // Whether a native event the toolkit received (an X11 xcb_generic_event_t) is the error a
    // request about the window gave: what a toolkit's calls give after the window was
    // destroyed under it together with its host.
    virtual bool isErrorAbout(const void* nativeEvent, WindowHandle window) = 0;

    // The system tray of the screen (the owner of the freedesktop tray selection), or the null
    // handle where there is none, or no such protocol (Win32).
    virtual WindowHandle findSystemTray() { return kNullWindow; }
    // Whether the tray asks its icons for a visual with an alpha channel (32-bit).
    virtual bool trayOffersAlpha(WindowHandle /*tray*/) { return false; }
    // The name of the program whose client made the window (its process's name), empty where
    // the system does not tell.
    virtual std::string windowProgram(WindowHandle /*window*/) { return {}; }
    // Asks the tray to embed icon, an unmapped window of ours, as an icon of width x height
    // device pixels: the size as minimum, maximum and base size hints and the embedding info
    // go on the window first, then the dock request to the tray. With parentBackground the
    // window shows its new parent's background wherever nothing is painted.
    virtual void requestTrayDock(WindowHandle /*tray*/, WindowHandle /*icon*/, int /*width*/, int /*height*/,
        bool /*parentBackground*/)
    {
    }

    // A window of ours for the tray to embed as an icon in place of the toolkit's, of width x
    // height device pixels, in the tray's visual (32-bit where the tray asks for it, else the
    // default one showing its parent's background). The toolkit's window goes inside it at the
    // size it wants: a tray that sizes its icons past what they ask for resizes only this
    // window, which holds no pixels of its own. The null handle where the system has no trays.
    virtual WindowHandle createTrayIconWindow(WindowHandle /*tray*/, int /*width*/, int /*height*/)
    {
        return kNullWindow;
    }
    // Destroys a window that createTrayIconWindow made; the null handle does nothing.
    virtual void destroyTrayIconWindow(WindowHandle /*window*/) {}

    // The rectangles of the tooltips other programs show now (a panel's own tooltip for its
    // clock, say), device pixels; none where the system cannot tell.
    virtual std::vector<ScreenRect> othersTooltips() { return {}; }

    // Puts one keystroke (press and release) of a letter key into the system's keyboard
    // input, as if typed, and returns without waiting for it to be handled.
    virtual void typeKey(char letter) = 0;
};

// The backend of the system this binary was built for (see platform.cmake).
std::unique_ptr<NativeWindows> createNativeWindows();

// A backend that finds nothing and types nothing: hosts without a window system we know.
std::unique_ptr<NativeWindows> createDummyNativeWindows();

} // namespace platform
