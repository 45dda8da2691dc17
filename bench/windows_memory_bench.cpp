// The memory a window leaves behind: opens and closes the style editor, the menu or the help
// viewer many times in one process and prints the resident memory, the private dirty memory
// and the heap in use before the first opening, after it, and after the last. A window that
// keeps nothing once it is closed shows the same figures after the last opening as after the
// first. Runs on any Qt platform; under X (a virtual display will do) it includes what the
// platform makes of the window icons:
//   xvfb-run -a build/bench/trayface_windows_memory_bench [editor|menu|help] [openings]
//   QT_QPA_PLATFORM=offscreen build/bench/trayface_windows_memory_bench editor 500

#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/timesource.h"
#include "clock/wallclocktimer.h"
#include "platform/nativewindows.h"
#include "skin/skinfiles.h"
#include "toolkit/formslot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

struct Memory {
    double residentMb = 0;
    double privateDirtyMb = 0;
    double heapInUseMb = 0;
};

// A figure of /proc/self/smaps_rollup in MB: "Rss:", "Private_Dirty:".
double rollupMb(const QByteArray& rollup, const QByteArray& field)
{
    for (const QByteArray& line : rollup.split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

Memory memoryNow()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    const QByteArray rollup = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return { rollupMb(rollup, "Rss:"), rollupMb(rollup, "Private_Dirty:"), double(mallinfo2().uordblks) / (1024.0 * 1024.0) };
}

// Lets the window system and the deferred deletions run for a moment.
void settle()
{
    const QDeadlineTimer deadline(5);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

void openAndClose(toolkit::FormSlotBase& slot)
{
    slot.show();
    settle();
    slot.unload();
    settle();
}

void printRow(const char* when, const Memory& memory)
{
    std::printf("%-28s %10.2f %12.2f %10.2f\n", when, memory.residentMb, memory.privateDirtyMb, memory.heapInUseMb);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString window = arguments.value(1, QStringLiteral("editor"));
    const int openings = arguments.value(2, QStringLiteral("500")).toInt();

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    QDir(dir.path()).mkpath(QStringLiteral("Help"));
    SkinFont record;
    record.setName(QStringLiteral("DejaVu Sans"));
    record.Size = 9;
    record.Color = 0x00FFFFFF;
    skin::writeRecordFile(dir.filePath(QStringLiteral("Data/Skinfont.dat")), record);
    skin::writePictureFile(dir.filePath(QStringLiteral("Data/Skinpic.pic")), skin::builtInFacePicture());
    QFile page(dir.filePath(QStringLiteral("Help/Index.htm")));
    if (page.open(QIODevice::WriteOnly))
        QTextStream(&page) << "<html><body><h1>Справка</h1><p>Часы.</p></body></html>";
    page.close();

    const std::unique_ptr<platform::NativeWindows> native = platform::createDummyNativeWindows();
    mdlClock::SystemTimeSource time;
    Session session { { QDir::toNativeSeparators(dir.path()), native.get(), &time } };
    session.frmMain.load();
    session.frmMain.get()->tmrTime().stop();

    const std::map<QString, toolkit::FormSlotBase*> forms = {
        { QStringLiteral("editor"), &session.frmSkins },
        { QStringLiteral("menu"), &session.frmMenu },
        { QStringLiteral("help"), &session.frmHelp },
    };
    const auto chosen = forms.find(window);
    if (chosen == forms.end() || openings < 1) {
        std::fprintf(stderr, "usage: %s [editor|menu|help] [openings]\n", qPrintable(arguments.value(0)));
        return 2;
    }

    settle();
    std::printf("%s, %d openings, platform %s\n", qPrintable(window), openings, qPrintable(QGuiApplication::platformName()));
    std::printf("%-28s %10s %12s %10s\n", "", "RSS MB", "priv.dirty", "heap MB");
    const Memory before = memoryNow();
    printRow("before the first opening", before);
    openAndClose(*chosen->second);
    const Memory first = memoryNow();
    printRow("after the first", first);
    for (int i = 1; i < openings; ++i)
        openAndClose(*chosen->second);
    const Memory last = memoryNow();
    printRow(qPrintable(QStringLiteral("after opening %1").arg(openings)), last);
    std::printf("%-28s %+10.2f %+12.2f %+10.2f\n", "growth after the first", last.residentMb - first.residentMb,
        last.privateDirtyMb - first.privateDirtyMb, last.heapInUseMb - first.heapInUseMb);
    std::printf("%-28s %+10.2f %+12.2f %+10.2f\n", "growth from the start", last.residentMb - before.residentMb,
        last.privateDirtyMb - before.privateDirtyMb, last.heapInUseMb - before.heapInUseMb);
    return EXIT_SUCCESS;
}
