/*
 * Checks what the menu works out without being shown: its place, when the pointer closes it, the
 * label an arrow lights, the command of a label, the about text and the layout. The tests are
 * linked by their numbers. The window size from menuLayout, 146 by 177 at 96 DPI, goes into
 * placeMenu, and the resulting rectangle and side are what pointerLeftMenu judges. The label index
 * used by labelAfterArrow is also the one menuCommandAt turns into a command.
 */
#include "menu/abouttext.h"
#include "menu/menucommandtable.h"
#include "menu/menukeys.h"
#include "menu/menulayout.h"
#include "menu/menuplacement.h"
#include "menu/pointerrule.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using menu::MenuCommand;

// The index -1 means that nothing is lit, and it needs a case of its own: plain wrapping of an Up
// from there would give (-1 - 1 + 5) % 5 = 3, not the last label, 4.
TEST(MenuKeys, TheArrowsStepThroughTheLabelsAndComeRound)
{
    const struct {
        int lit;
        int step;
        int next;
    } cases[] = {
        { -1, +1, 0 }, // nothing lit: Down lights the first label
        { -1, -1, 4 }, // and Up the last
        { 0, +1, 1 },
        { 3, +1, 4 },
        { 4, +1, 0 },  // past the last label to the first
        { 0, -1, 4 },  // and back
        { 2, -1, 1 },
        { 7, +1, 0 },  // a label that is not there counts as none
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu::labelAfterArrow(c.lit, c.step, 5), c.next) << c.lit << " " << c.step;
    // With no labels there is nothing to light, so the result stays -1; wrapping by a count of 0
    // would divide by zero.
    EXPECT_EQ(menu::labelAfterArrow(-1, +1, 0), -1);
    EXPECT_EQ(menu::labelAfterArrow(0, +1, 1), 0);
}

// The menu ends at the pointer's column and 20 pixels above its row: (1000 - 146, 760 - 177 - 20)
// gives (854, 563). If that top lies above the screen, the menu starts 20 pixels below the pointer
// instead. The column is left as it is, even off the screen: 100 - 146 = -46.
TEST(MenuPlacement, OpensAboveThePointerWhereItFitsOnThePointersScreenElseBelowIt)
{
    using menu::MenuSide;
    const QSize at96Dpi(146, 177);
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* what;
        QPoint pointer;
        QSize menu;
        QRect screen;
        QPoint topLeft;
        MenuSide side;
    };
    // At 96 DPI the menu needs 197 rows above the pointer. On the screen that starts at row 768, a
    // pointer at 800 would give a top of 603, so the menu goes below, to 820. On the one that
    // starts at -1080, a pointer at -1000 would give -1197, so it goes to -980.
    const Case cases[] = {
        { "a taskbar at the bottom", { 1000, 760 }, at96Dpi, screen, { 854, 563 }, MenuSide::AbovePointer },
        { "the menu's size is its actual one", { 1000, 760 }, QSize(183, 221), screen, { 817, 519 }, MenuSide::AbovePointer },
        { "its top just on the screen's top row", { 500, 197 }, at96Dpi, screen, { 354, 0 }, MenuSide::AbovePointer },
        // Above would put its top at -1: below the pointer, 20 pixels down.
        { "one row short of room above", { 500, 196 }, at96Dpi, screen, { 354, 216 }, MenuSide::BelowPointer },
        { "a taskbar at the top", { 100, 15 }, at96Dpi, screen, { -46, 35 }, MenuSide::BelowPointer },
        { "the pointer on the top row", { 30, 0 }, at96Dpi, screen, { -116, 20 }, MenuSide::BelowPointer },
        // Mixed screens: the room above is measured on the pointer's own screen.
        { "a second screen below the first, near its top", { 300, 800 }, at96Dpi, QRect(0, 768, 1280, 1024),
            { 154, 820 }, MenuSide::BelowPointer },
        { "a second screen below the first, at its bottom", { 300, 1780 }, at96Dpi, QRect(0, 768, 1280, 1024),
            { 154, 1583 }, MenuSide::AbovePointer },
        { "a screen above the primary one, near its top", { 100, -1000 }, at96Dpi, QRect(0, -1080, 1920, 1080),
            { -46, -980 }, MenuSide::BelowPointer },
        { "a screen to the right, sideways never corrected", { 1030, 700 }, at96Dpi, QRect(1024, 0, 1280, 1024),
            { 884, 503 }, MenuSide::AbovePointer },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::placeMenu(c.pointer, c.menu, c.screen), (menu::MenuPlacement { c.topLeft, c.side })) << c.what;
}

// Called without a side, the rule is that of a menu above the pointer: it closes left of left,
// right of right and above top, with no limit downwards. The column right itself counts as inside,
// although the menu ends one column before it; otherwise the menu would close at the point where
// it opened.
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

// The vertical check is mirrored: there is no limit upwards, and the bottom edge is exclusive.
// From 15 + 20 + 177 = 212 follows that row 211 keeps the menu open and row 212 closes it.
TEST(MenuPointerRule, BelowThePointerTheStripRunsUpwardsAndClosesBelowTheMenu)
{
    using menu::MenuSide;
    // The menu opened below the pointer (100, 15): columns -46 to 99, rows 35 to 211.
    const platform::ScreenRect below { -46, 35, 100, 212 };
    struct Case {
        const char* where;
        QPoint pointer;
        bool closes;
    };
    const Case cases[] = {
        { "where it opened", { 100, 15 }, false },
        { "straight up to the screen's top", { 100, 0 }, false },
        { "over the menu", { 50, 100 }, false },
        { "on the last row", { 50, 211 }, false },
        { "one row below the last", { 50, 212 }, true },
        { "one pixel right of the opening column", { 101, 15 }, true },
        { "left of the first column", { -47, 100 }, true },
        { "above the menu in its strip", { 0, 34 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::pointerLeftMenu(below, c.pointer, MenuSide::BelowPointer), c.closes) << c.where;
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
    // Values far outside are tried as well as the neighbours: 0x10000 would turn into index 0, the
    // first command, if the index were cut to 16 bits.
    for (const int outside : { -1, -2, 5, 6, 0x7FFF, 0x10000, INT_MIN, INT_MAX })
        EXPECT_EQ(menu::menuCommandAt(outside), std::nullopt) << outside;
}

// The minor number is written as it is, so 5 gives v1.5 and 12 gives v2.12. Without arguments the
// build's own version is used and its third number left out, so the last expectation changes with
// the major or minor version.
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
    // The loop runs over lblLab, so a further label needs a further entry here. The wider steps,
    // 32 to 80 and 104 to 152, leave room for the lines at 64 and 136.
    const int tops[] = { 8, 32, 80, 104, 152 };
    for (std::size_t i = 0; i < at96.lblLab.size(); ++i)
        EXPECT_EQ(at96.lblLab[i], QRect(32, tops[i], 105, 17)) << i;
    EXPECT_EQ(at96.line1, QLine(32, 64, 136, 64));
    EXPECT_EQ(at96.line2, QLine(32, 136, 136, 136));
    EXPECT_EQ(at96.shape1, QRect(0, 0, 145, 177));
    EXPECT_EQ(at96.image1, QRect(0, 0, 25, 181));

    // A twip is 1/1440 inch, so a pixel has 15 of them at 96 DPI and 12 at 120. The labels' left
    // edge, 32 * 15 = 480 twips, becomes 40. Results are whole pixels: the height 177 scales to
    // 221.25, and 221 is expected.
    const menu::MenuLayout at120 = menu::menuLayout(120);
    EXPECT_EQ(at120.window, QSize(183, 221));
    EXPECT_EQ(at120.lblLab[4], QRect(40, 190, 131, 21));
    EXPECT_EQ(at120.line2, QLine(40, 170, 170, 170));
    // The outline stays one pixel narrower than the window.
    EXPECT_EQ(at120.shape1, QRect(0, 0, 182, 221));
}

} // namespace
