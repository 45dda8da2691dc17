#pragma once

#include <QObject>

class QDBusServiceWatcher;

namespace mdlClock {

// Whether the session bus has a status-notifier host: the watcher service and, registered with
// it, a host that shows the items (a panel's tray). Told by the bus as it changes: the watcher's
// service coming and going, and its signals about hosts; nothing polls.
class NotifierWatch final : public QObject {
    Q_OBJECT

public:
    explicit NotifierWatch(QObject* parent = nullptr);

    bool hostAvailable() const { return m_available; }

signals:
    void availabilityChanged(bool available);

private slots:
    void recheck();

private:
    QDBusServiceWatcher* m_service = nullptr;
    bool m_available = false;
};

} // namespace mdlClock
