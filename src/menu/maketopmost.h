#pragma once

class QWidget;

namespace mdlClock {

// Puts a top-level window into the band that stays above ordinary windows, without moving,
// sizing or activating it.
void MakeTopmost(QWidget& window);

} // namespace mdlClock
