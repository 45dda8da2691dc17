#include "app/session.h"
#include "clock/frmmain.h"
#include "clock/timesource.h"
#include "platform/nativewindows.h"
#include "toolkit/apppath.h"
#include "toolkit/failure.h"
#include "toolkit/qttranslation.h"
#include "toolkit/singleinstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::installQtTranslation(app);

    const QString appDir = toolkit::executableDirectory();
    toolkit::SingleInstance instance(appDir);
    const auto nativeWindows = platform::createNativeWindows();
    const mdlClock::SystemTimeSource timeSource;

    Session session({ appDir, nativeWindows.get(), &timeSource, [&instance] { return instance.anotherIsRunning(); } });
    try {
        session.frmMain.load();
    } catch (const toolkit::AppError& error) {
        toolkit::reportAndExit(error);
    }
    return QApplication::exec();
}
