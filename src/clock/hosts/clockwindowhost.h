#pragma once

#include "clock/hosts/facehost.h"

namespace mdlClock {

// A clock window of its own (the taskbar's clock, MATE's clock applet): the face's window
// becomes its child, over the backdrop of the clock's look without its text.
class ClockWindowHost : public FaceHost {
public:
    using FaceHost::FaceHost;

    void attach(Settle settle) override;
    bool refit(platform::WindowHandle window) override;
    void copyBackdrop() override;
    // Docked again: the backdrop waits for the clock's new drawing, where it tells of it.
    void retakeBackdrop() override;

protected:
    // Whether a clock is there to draw itself, and to be waited for before the face shows.
    virtual bool holdsClock() const { return true; }
};

// Nothing to dock into yet: the window stays a top-level one while the face waits.
class NoHost final : public ClockWindowHost {
public:
    using ClockWindowHost::ClockWindowHost;

    void copyBackdrop() override;

protected:
    bool holdsClock() const override { return false; }
};

} // namespace mdlClock
