#include "clock/hosts/notifierwatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace mdlClock {
namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A watcher that does not answer within this is taken for none.
constexpr int kAnswerMs = 2000;

// Whether the watcher answers at all, asked with the time limit. The introspection a
// QDBusInterface makes as it is built waits the bus's own default (25 s) for a watcher that
// owns its name and hangs, and the clock's thread with it.
bool watcherAnswers(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    return bus.call(get, QDBus::Block, kAnswerMs).type() == QDBusMessage::ReplyMessage;
}
} // namespace

NotifierWatch::NotifierWatch(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_service = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_service, &QDBusServiceWatcher::serviceOwnerChanged, this, &NotifierWatch::recheck);
    for (const char* signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
        bus.connect(kWatcherService, kWatcherPath, kWatcherService, QLatin1String(signal), this, SLOT(recheck()));
    recheck();
}

void NotifierWatch::recheck()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool available = false;
    if (bus.interface()->isServiceRegistered(kWatcherService) && watcherAnswers(bus)) {
        // Asked as Qt asks when it makes the item (through the watcher's introspection data), so
        // that both agree: Qt keeps its first answer, and without a host it would make an icon
        // of the X11 tray instead.
        QDBusInterface watcher(kWatcherService, kWatcherPath, kWatcherService, bus);
        watcher.setTimeout(kAnswerMs);
        // An item registered with a watcher that no host reads shows nowhere.
        available = watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
    }
    if (available == m_available)
        return;
    m_available = available;
    emit availabilityChanged(available);
}

} // namespace mdlClock
