#include "menu/menulayout.h"

#include "toolkit/twips.h"

namespace menu {
namespace {

constexpr double kWindowWidth = 2190;
constexpr double kWindowHeight = 2655;
constexpr double kLabelLeft = 480;
constexpr double kLabelWidth = 1575;
constexpr double kLabelHeight = 255;
constexpr std::array<double, 5> kLabelTops { 120, 480, 1200, 1560, 2280 };
constexpr double kLineLeft = 480;
constexpr double kLineRight = 2040;
constexpr double kLine1Y = 960;
constexpr double kLine2Y = 2040;

} // namespace

MenuLayout menuLayout(double dpi)
{
    const auto px = [dpi](double twips) { return toolkit::twipsToPixels(twips, dpi); };
    MenuLayout layout;
    layout.window = QSize(px(kWindowWidth), px(kWindowHeight));
    for (std::size_t i = 0; i < kLabelTops.size(); ++i)
        layout.lblLab[i] = toolkit::twipsRect(kLabelLeft, kLabelTops[i], kLabelWidth, kLabelHeight, dpi);
    layout.line1 = QLine(px(kLineLeft), px(kLine1Y), px(kLineRight), px(kLine1Y));
    layout.line2 = QLine(px(kLineLeft), px(kLine2Y), px(kLineRight), px(kLine2Y));
    // The outline is one pixel narrower than the window: its last column lies outside it.
    layout.shape1 = QRect(0, 0, layout.window.width() - 1, layout.window.height());
    layout.image1 = toolkit::twipsRect(0, 0, 375, 2715, dpi);
    return layout;
}

} // namespace menu
