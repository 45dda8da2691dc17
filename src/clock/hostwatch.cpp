#include "clock/hostwatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>

namespace mdlClock {
namespace {
constexpr std::size_t kDestroyedKept = 4;

QtMessageHandler g_previousHandler = nullptr;

// The two warnings the toolkit gives about a window of ours inside another program's window.
bool isEmbeddingWarning(const QString& message)
{
    // A tray maps its icons itself.
    if (message.contains(QLatin1String("setNetWmStateOnUnmappedWindow() called on mapped window")))
        return true;
    // The tooltip of a widget in an embedded window is made transient for that window, which
    // is no top-level one: it goes without, and shows as it would with it.
    return message.startsWith(QLatin1String("QWidgetWindow(")) && message.endsWith(QLatin1String("must be a top level window."));
}

void dropEmbeddingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isEmbeddingWarning(message))
        return;
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
}
} // namespace

void HostWatch::quietAboutEmbeddedWindows()
{
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(dropEmbeddingWarnings);
        return true;
    }();
    (void)installed;
}

HostWatch::HostWatch(platform::NativeWindows& native, platform::HostEventHandler handler, QObject* parent)
    : QObject(parent)
    , m_native(native)
    , m_handler(std::move(handler))
{
}

HostWatch::~HostWatch()
{
    if (!m_destroyed.empty() && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void HostWatch::start()
{
    if (m_notifier != nullptr)
        return;
    quietAboutEmbeddedWindows();
    const int descriptor = m_native.startHostWatch([this](const platform::HostEvent& event) {
        if (m_handler)
            m_handler(event);
    });
    if (descriptor < 0)
        return;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HostWatch::readEvents);
    readAfterSelecting();
}

void HostWatch::watchForEnd(platform::WindowHandle window)
{
    m_native.watchForEnd(window);
    readAfterSelecting();
}

bool HostWatch::watchDrawing(platform::WindowHandle window)
{
    const bool reported = m_native.watchDrawing(window);
    readAfterSelecting();
    return reported;
}

void HostWatch::stopWatchingDrawing(platform::WindowHandle window)
{
    m_native.stopWatchingDrawing(window);
    readAfterSelecting();
}

void HostWatch::stopWatching(platform::WindowHandle window)
{
    m_native.stopWatching(window);
}

void HostWatch::readAfterSelecting()
{
    // Inside readEvents the backend reads again after its handlers by itself.
    if (m_notifier == nullptr || m_reading || m_readQueued)
        return;
    m_readQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_readQueued = false;
        if (m_notifier->isEnabled())
            readEvents();
    }, Qt::QueuedConnection);
}

void HostWatch::readEvents()
{
    // A handler that docks lets pending events run; it must not read the descriptor anew
    // from inside.
    m_notifier->setEnabled(false);
    m_reading = true;
    const bool alive = m_native.readHostEvents();
    m_reading = false;
    m_notifier->setEnabled(alive);
}

void HostWatch::forgetDestroyed(platform::WindowHandle window)
{
    if (window == platform::kNullWindow || QCoreApplication::instance() == nullptr)
        return;
    if (m_destroyed.empty())
        QCoreApplication::instance()->installNativeEventFilter(this);
    m_destroyed.push_back(window);
    if (m_destroyed.size() > kDestroyedKept)
        m_destroyed.pop_front();
}

bool HostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    for (platform::WindowHandle window : m_destroyed) {
        if (m_native.isErrorAbout(message, window))
            return true;
    }
    return false;
}

} // namespace mdlClock
