#include "menu/abouttext.h"
#include "menu/menucommandtable.h"
#include "menu/menulayout.h"
#include "menu/menuplacement.h"
#include "menu/pointerrule.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using menu::MenuCommand;

TEST(MenuPlacement, OpensAboveAndLeftOfThePointerAndIsNeverPulledOntoTheScreen)
{
    const QSize at96Dpi(146, 177);
    EXPECT_EQ(menu::menuTopLeft(QPoint(1000, 760), at96Dpi), QPoint(854, 563));
    // A taskbar at the top edge: the menu lies partly above the screen and stays there.
    EXPECT_EQ(menu::menuTopLeft(QPoint(100, 15), at96Dpi), QPoint(-46, -182));
    EXPECT_EQ(menu::menuTopLeft(QPoint(30, 0), at96Dpi), QPoint(-116, -197));
    // The size is the menu's actual one, whatever the screen's density.
    EXPECT_EQ(menu::menuTopLeft(QPoint(1000, 760), QSize(183, 221)), QPoint(817, 519));
}

TEST(MenuPointerRule, KeepsTheMenuOpenInItsStripDownwardsAndClosesItLeftRightAndAbove)
{
    // The menu as it opens at the pointer (1000, 760): its last column is 999, right is 1000.
    const platform::ScreenRect opened { 854, 563, 1000, 740 };
    // The same at the top of the screen, partly above it: the comparisons are signed.
    const platform::ScreenRect aboveTheScreen { -46, -182, 100, -5 };
    struct Case {
        const char* where;
        platform::ScreenRect menu;
        QPoint pointer;
        bool closes;
    };
    const Case cases[] = {
        { "where it opened", opened, { 1000, 760 }, false },
        { "straight down onto the taskbar", opened, { 1000, 767 }, false },
        { "far below the menu", opened, { 1000, 5000 }, false },
        { "one pixel right of the opening column", opened, { 1001, 760 }, true },
        { "over the menu", opened, { 900, 600 }, false },
        { "on the first column", opened, { 854, 600 }, false },
        { "left of the first column", opened, { 853, 600 }, true },
        { "on the top row", opened, { 900, 563 }, false },
        { "on the row above", opened, { 900, 562 }, true },
        { "on the last row", opened, { 900, 739 }, false },
        { "out through the bottom edge", opened, { 900, 741 }, false },
        { "in the gap below", opened, { 854, 759 }, false },
        { "above the screen's top, on the menu", aboveTheScreen, { 0, -100 }, false },
        { "at the opening point", aboveTheScreen, { 100, 15 }, false },
        { "left of a menu at negative columns", aboveTheScreen, { -47, 0 }, true },
        { "above a menu at negative rows", aboveTheScreen, { 0, -183 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::pointerLeftMenu(c.menu, c.pointer), c.closes) << c.where;
}

TEST(MenuCommandTable, EachLabelIndexHasItsCommandAndNothingElseDoes)
{
    const std::pair<int, MenuCommand> commands[] = {
        { 0, MenuCommand::StyleEditor },
        { 1, MenuCommand::TaskTimer },
        { 2, MenuCommand::Help },
        { 3, MenuCommand::About },
        { 4, MenuCommand::Exit },
    };
    for (const auto& [index, command] : commands)
        EXPECT_EQ(menu::menuCommandAt(index), command) << index;
    for (const int outside : { -1, -2, 5, 6, 0x7FFF, 0x10000, INT_MIN, INT_MAX })
        EXPECT_EQ(menu::menuCommandAt(outside), std::nullopt) << outside;
}

TEST(MenuAboutText, NameOnTheFirstLineAndTheMajorAndMinorVersionWithoutPadding)
{
    EXPECT_EQ(menu::aboutText(1, 0), QStringLiteral("trayface\nv1.0"));
    EXPECT_EQ(menu::aboutText(1, 5), QStringLiteral("trayface\nv1.5"));
    EXPECT_EQ(menu::aboutText(2, 12), QStringLiteral("trayface\nv2.12"));
    // This build's version record is 1.0.1.
    EXPECT_EQ(menu::aboutText(), QStringLiteral("trayface\nv1.0"));
}

TEST(MenuLayout, AtNinetySixDpiTheDesignPixelsAndElsewhereTheTwipsScaled)
{
    const menu::MenuLayout at96 = menu::menuLayout(96);
    EXPECT_EQ(at96.window, QSize(146, 177));
    const int tops[] = { 8, 32, 80, 104, 152 };
    for (std::size_t i = 0; i < at96.lblLab.size(); ++i)
        EXPECT_EQ(at96.lblLab[i], QRect(32, tops[i], 105, 17)) << i;
    EXPECT_EQ(at96.line1, QLine(32, 64, 136, 64));
    EXPECT_EQ(at96.line2, QLine(32, 136, 136, 136));
    EXPECT_EQ(at96.shape1, QRect(0, 0, 145, 177));
    EXPECT_EQ(at96.image1, QRect(0, 0, 25, 181));

    const menu::MenuLayout at120 = menu::menuLayout(120);
    EXPECT_EQ(at120.window, QSize(183, 221));
    EXPECT_EQ(at120.lblLab[4], QRect(40, 190, 131, 21));
    EXPECT_EQ(at120.line2, QLine(40, 170, 170, 170));
    // The outline stays one pixel narrower than the window.
    EXPECT_EQ(at120.shape1, QRect(0, 0, 182, 221));
}

} // namespace
