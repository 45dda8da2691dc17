#include "app/qtplatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QtPlatform, TheArgumentWinsOverTheVariableAndOnlyThePluginsNameCounts)
{
    const struct {
        std::vector<const char*> argv;
        const char* variable;
        const char* requested;
    } cases[] = {
        { { "trayface" }, "", "" },
        { { "trayface" }, "offscreen", "offscreen" },
        { { "trayface" }, "xcb:nomitshm", "xcb" },
        { { "trayface" }, "wayland;xcb", "wayland" },
        { { "trayface", "-platform", "offscreen" }, "xcb", "offscreen" },
        { { "trayface", "--platform", "minimal" }, "", "minimal" },
        { { "trayface", "-platform", "xcb", "-platform", "offscreen" }, "", "offscreen" },
        { { "trayface", "-platform" }, "offscreen", "offscreen" }, // an argument without its value
        { { "trayface", "-display", ":1" }, "", "" },
    };
    for (const auto& c : cases) {
        const QString requested = requestedQtPlatform(int(c.argv.size()), c.argv.data(), QString::fromLatin1(c.variable));
        EXPECT_EQ(requested.toStdString(), c.requested) << c.variable << " " << c.argv.size();
    }
}

TEST(QtPlatform, WaylandsPluginOrNoneGivesWayToTheX11One)
{
    const struct {
        std::vector<const char*> argv;
        const char* variable;
        const char* chosen; // null: left as it is
    } cases[] = {
        { { "trayface" }, "", "xcb" },
        { { "trayface" }, "wayland", "xcb" },
        { { "trayface" }, "wayland-egl", "xcb" },
        { { "trayface" }, "wayland;xcb", "xcb" },
        { { "trayface" }, "xcb", nullptr },
        { { "trayface" }, "offscreen", nullptr },
        { { "trayface", "-platform", "wayland" }, "", nullptr },
        { { "trayface", "-platform", "offscreen" }, "wayland", nullptr },
        { { "trayface", "-display", ":1" }, "", "xcb" },
    };
    for (const auto& c : cases) {
        const std::optional<QString> chosen = platformOverride(int(c.argv.size()), c.argv.data(), QString::fromLatin1(c.variable));
#ifdef Q_OS_WIN
        EXPECT_FALSE(chosen);
#else
        ASSERT_EQ(chosen.has_value(), c.chosen != nullptr) << c.variable << " " << c.argv.size();
        if (chosen) {
            EXPECT_EQ(chosen->toStdString(), c.chosen);
        }
#endif
    }
}

TEST(QtPlatform, OnlyQtsX11PluginNeedsTheDisplay)
{
    EXPECT_TRUE(connectsToXDisplay(QStringLiteral("xcb")));
    EXPECT_FALSE(connectsToXDisplay(QStringLiteral("offscreen")));
    EXPECT_FALSE(connectsToXDisplay(QStringLiteral("wayland")));
    EXPECT_FALSE(connectsToXDisplay(QStringLiteral("minimal")));
#ifdef Q_OS_WIN
    EXPECT_FALSE(connectsToXDisplay(QString()));
#else
    EXPECT_TRUE(connectsToXDisplay(QString()));
#endif
}

} // namespace
