// The cost of one tick of the clock face: the tooltip, the cut time text, the print and the
// repaint check that follows in the event loop. Run under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/trayface_tick_bench

#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/timesource.h"
#include "platform/nativewindows.h"
#include "skin/skinfiles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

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
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::NativeWindows> native = platform::createDummyNativeWindows();
    mdlClock::SystemTimeSource time;
    Session session { { QDir::toNativeSeparators(dir.path()), native.get(), &time } };
};

void BM_Tick(benchmark::State& state)
{
    static Fixture fixture;
    FrmMain& form = *fixture.session.frmMain.get();
    for (auto _ : state) {
        form.tmrTime_Timer();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_TimeText(benchmark::State& state)
{
    const mdlClock::SystemTimeSource time;
    for (auto _ : state)
        benchmark::DoNotOptimize(time.timeText());
}
BENCHMARK(BM_TimeText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
