#include "clock/hosts/notifierwatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>

namespace mdlClock {
namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A watcher that does not answer within this is taken for none.
constexpr int kAnswerMs = 2000;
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
        bus.connect(QString(), kWatcherPath, kWatcherService, QLatin1String(signal), this, SLOT(recheck()));
    recheck();
}

void NotifierWatch::recheck()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool available = false;
    if (bus.interface()->isServiceRegistered(kWatcherService)) {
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
