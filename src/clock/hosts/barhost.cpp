#include "clock/hosts/barhost.h"

#include "clock/clockface.h"
#include "clock/docking.h"
#include "clock/hostwatch.h"
#include "clock/taskbarsearch.h"
#include "toolkit/screens.h"

namespace mdlClock {

void BarHost::attach(Settle)
{
    ClockFace& form = face();
    form.plainWindow();
    form.watch().watchForEnd(host().window);
    form.setVisible(false);
    if (!DockOverBar(form, form.native(), host().window, form.m_clockRect)) {
        // Gone between the search and now: the next taskbar announces itself, and a full-screen
        // window over this one says nothing of it.
        m_covered = false;
        form.m_hosts.lost();
        return;
    }
    form.placeFace(toolkit::screenAtNative(QPoint(form.m_clockRect.left, form.m_clockRect.top)));
    // Under a full-screen window the screen shows that window, not the bar: the backdrop is
    // taken when the bar is uncovered.
    if (!m_covered)
        showBackdropAndFace();
}

bool BarHost::refit(platform::WindowHandle)
{
    ClockFace& form = face();
    platform::NativeWindows& native = form.native();
    // The bar moved, changed its size or its scale: the place is worked out anew.
    const auto place = findBarClockPlace(native, host().window, scaleAtBar(native, host().window));
    if (place != form.m_clockRect)
        form.dock();
    return true;
}

void BarHost::copyBackdrop()
{
    // The window lies over the clock's place, which the bar itself does not tell; the bar's
    // drawing there holds no clock of a window of its own that could be half drawn.
    face().backdropFromClock(face().m_clockRect, true);
}

void BarHost::cover()
{
    m_covered = true;
    face().setVisible(false);
}

void BarHost::uncover()
{
    if (!m_covered)
        return;
    m_covered = false;
    showBackdropAndFace();
}

void BarHost::showBackdropAndFace()
{
    ClockFace& form = face();
    form.syncWithDisplay();
    form.CopyDesktop();
    form.printNow();
    showOverBar();
}

void BarHost::showOverBar()
{
    ClockFace& form = face();
    const auto own = platform::WindowHandle(form.winId());
    // In the topmost band before it shows; the owner once more after: the toolkit sets a
    // window's owner anew as it shows it, to none, knowing nothing of another program's.
    form.native().ownAsTopmostTool(own, host().window);
    form.setVisible(true);
    form.native().ownAsTopmostTool(own, host().window);
}

} // namespace mdlClock
