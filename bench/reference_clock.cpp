// The bare Qt Widgets clock trayface is compared with: a 58x28 frameless window holding a
// QLabel, and a 1000 ms QTimer that sets the text and the tooltip. Nothing else, so its costs
// are those of Qt itself.
//
//   trayface_reference_clock [--at X Y]
//
// After its first paint it prints "first-paint <ns>" on stdout, the CLOCK_MONOTONIC time in
// nanoseconds, so that the benchmark can set it against the time it started the process.

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class ReferenceFace final : public QLabel {
public:
    ReferenceFace()
        : QLabel(nullptr, Qt::FramelessWindowHint)
    {
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_painted)
            return;
        m_painted = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-paint %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QPoint position(0, 0);
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--at")); at >= 0 && at + 2 < arguments.size())
        position = QPoint(arguments[at + 1].toInt(), arguments[at + 2].toInt());

    ReferenceFace face;
    face.setGeometry(position.x(), position.y(), 58, 28);

    const auto tick = [&face] {
        const QString text = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        face.setText(text.left(5));
        face.setToolTip(text);
    };
    tick();
    QTimer timer;
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, &face, tick);
    timer.start();

    face.show();
    return QApplication::exec();
}
