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
