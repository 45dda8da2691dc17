#pragma once

// Whether a tray icon's backdrop is the panel's. A tray that offers no visual of its own shows
// its background through the icon; a panel just started shows the toolkit's grey or what the
// server's memory held there until it has drawn. Plain image work, no window involved.

#include "clock/backdroprebuild.h"

namespace mdlClock {

// Whether the icon's capture (the icon as the clock, with the columns beside it where the
// screen has them) looks like the panel beside it: in nearly every row its first or last
// column has the colour of the column next to it. Without columns beside it there is nothing
// to go by: true.
bool iconMatchesPanel(const ClockCapture& capture);

} // namespace mdlClock
