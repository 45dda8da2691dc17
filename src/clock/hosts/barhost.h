#pragma once

#include "clock/hosts/facehost.h"

namespace mdlClock {

// A taskbar that draws its clock itself (Windows 11): the face is a window of its own at the
// clock's place, owned by the taskbar, its backdrop what the bar shows there, above the bar.
class BarHost final : public FaceHost {
public:
    using FaceHost::FaceHost;

    void attach(Settle settle) override;
    bool refit(platform::WindowHandle window) override;
    void copyBackdrop() override;
    void cover() override;
    void uncover() override;

private:
    // The bar's drawing at the face's place as its backdrop, then the face over it.
    void showBackdropAndFace();
    void showOverBar();

    bool m_covered = false; // the face is hidden under a full-screen window
};

} // namespace mdlClock
