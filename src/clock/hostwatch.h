#pragma once

#include "platform/nativewindows.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <deque>

class QSocketNotifier;

namespace mdlClock {

// Carries the platform layer's host events into Qt's event loop: the backend's descriptor is
// watched by a socket notifier (nothing polls, no timer runs), or, on Win32, the events come
// through the thread's message queue on their own. Also keeps the toolkit quiet about the
// native windows that were destroyed under it together with their host.
class HostWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    HostWatch(platform::NativeWindows& native, platform::HostEventHandler handler, QObject* parent = nullptr);
    ~HostWatch() override;

    HostWatch(const HostWatch&) = delete;
    HostWatch& operator=(const HostWatch&) = delete;

    // Starts watching; events found in the meantime are reported from then on.
    void start();

    // The window's end is reported as a WindowGone event. Every selection of what the watch
    // hears goes through here, so that events taken in meanwhile are read.
    void watchForEnd(platform::WindowHandle window);
    // Drawing into the window is reported as Drawn events; false where that cannot be told.
    bool watchDrawing(platform::WindowHandle window);
    void stopWatchingDrawing(platform::WindowHandle window);
    // Nothing more about the window is reported.
    void stopWatching(platform::WindowHandle window);

    // The toolkit's window that the system destroyed: the errors its last requests about it
    // give are expected, not worth a warning.
    void forgetDestroyed(platform::WindowHandle window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The toolkit warns of what is no fault in a window inside another program's: a tray maps
    // its icons itself, so the toolkit finds the window mapped already when it shows it, and a
    // tooltip over the face cannot be made transient for a window that is not a top-level one.
    // Those warnings are dropped, every other message goes on as before.
    static void quietAboutEmbeddedWindows();

private:
    void readEvents();
    // What a selection took in from outside readEvents is read at the event loop's next turn.
    void readAfterSelecting();

    platform::NativeWindows& m_native;
    platform::HostEventHandler m_handler;
    QSocketNotifier* m_notifier = nullptr;
    bool m_reading = false;
    bool m_readQueued = false;
    // The last few destroyed windows are enough: their errors come within moments.
    std::deque<platform::WindowHandle> m_destroyed;
};

} // namespace mdlClock
