// The cost of one tick of the clock face: the tooltip, the cut time text, the print and the
// repaint check that follows in the event loop. Run under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/trayface_tick_bench

#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/timesource.h"
#include "clock/wallclocktimer.h"
#include "platform/nativewindows.h"
#include "skin/skinfiles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

struct Fixture {
    Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        SkinFont record;
        record.setName(QStringLiteral("Arial"));
        record.Size = 9;
        record.Color = 0x00FFFFFF;
        skin::writeRecordFile(dir.filePath(QStringLiteral("Data/Skinfont.dat")), record);
        skin::writePictureFile(dir.filePath(QStringLiteral("Data/Skinpic.pic")), skin::builtInFacePicture());
        session.frmMain.load();
        session.frmMain.get()->tmrTime().stop();
        // The first tick loads the font database; the ticks measured are the ones after it.
        session.frmMain.get()->tmrTime_Timer();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::NativeWindows> native = platform::createDummyNativeWindows();
    mdlClock::SystemTimeSource time;
    Session session { { QDir::toNativeSeparators(dir.path()), native.get(), &time } };
};

// Also reports how much the heap in use grew over the run: a tick that leaks shows here.
void BM_Tick(benchmark::State& state)
{
    static Fixture fixture;
    FrmMain& form = *fixture.session.frmMain.get();
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        form.tmrTime_Timer();
        QCoreApplication::processEvents();
    }
    const auto growth = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    state.counters["heap_growth_bytes"] = growth;
    state.counters["heap_growth_per_tick"] = benchmark::Counter(growth, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_TimeText(benchmark::State& state)
{
    const mdlClock::SystemTimeSource time;
    for (auto _ : state)
        benchmark::DoNotOptimize(time.timeText());
}
BENCHMARK(BM_TimeText)->Unit(benchmark::kMicrosecond);

// What the time of day costs before any formatting: the clock and the C library's time zone.
void BM_CurrentTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QTime::currentTime());
}
BENCHMARK(BM_CurrentTime)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
