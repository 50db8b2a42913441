#include "platform/desktop/platform_choice.h"

#include <gtest/gtest.h>

#include <QSet>

namespace qv::platform {
namespace {

struct Case {
    const char* name;
    const char* requested;
    bool xDisplay;
    QSet<QString> installed;
    const char* platforms;  // the value Qt is given; "" leaves it as it is
    bool canStart;
    const char* noticeHas;  // a fragment of the notice; "" for no notice
};

const QSet<QString> kStock{"xcb", "offscreen", "minimal"};
const QSet<QString> kWithWayland{"xcb", "offscreen", "wayland", "wayland-egl"};

class PlatformChoiceTest : public testing::TestWithParam<Case> {};

TEST_P(PlatformChoiceTest, ListAndNotice) {
    const Case& c = GetParam();
    PlatformSession session;
    session.requested = c.requested;
    session.xDisplay = c.xDisplay;
    session.installed = [&c](const QString& key) { return c.installed.contains(key.toLower()); };
    const PlatformChoice choice = choosePlatform(session);
    EXPECT_EQ(choice.platforms, QByteArray(c.platforms));
    EXPECT_EQ(choice.canStart, c.canStart);
    if (*c.noticeHas == '\0') {
        EXPECT_TRUE(choice.notice.isEmpty()) << choice.notice.toStdString();
    } else {
        EXPECT_TRUE(choice.notice.contains(QString::fromUtf8(c.noticeHas)))
            << choice.notice.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    testing::Values(
        // Nothing chosen: X11 where there is a display, else Qt's own pick.
        Case{"UnsetWithX", "", true, kStock, "xcb", true, ""},
        Case{"UnsetWithoutX", "", false, kStock, "", true, ""},
        Case{"BlanksOnly", " ; ", true, kStock, "xcb", true, ""},
        // Wayland forced on a stock system: X11 comes after it, and the
        // user learns which package is missing.
        Case{"WaylandNoPluginWithX", "wayland", true, kStock, "wayland;xcb", true, "qt6-wayland"},
        Case{"WaylandEglNoPluginWithX", "wayland-egl", true, kStock, "wayland-egl;xcb", true,
             "qt6-wayland"},
        // With the plugin, Qt tries Wayland first and X11 where no
        // compositor answers; nothing to say beforehand.
        Case{"WaylandWithPluginWithX", "wayland", true, kWithWayland, "wayland;xcb", true, ""},
        Case{"WaylandWithPluginNoX", "wayland", false, kWithWayland, "wayland", true, ""},
        // No plugin and no X display: nothing can start, the notice says
        // what to install.
        Case{"WaylandNoPluginNoX", "wayland", false, kStock, "wayland", false, "qt6-wayland"},
        Case{"BothListedNoPluginNoX", "wayland;xcb", false, kStock, "wayland;xcb", false,
             "no X display"},
        // A list that names X11 already is kept as it is, options and case too.
        Case{"UserListKept", "wayland:nogl;XCB", true, kStock, "wayland:nogl;XCB", true,
             "qt6-wayland"},
        Case{"XcbOnlyNoDisplay", "xcb", false, kStock, "xcb", true, ""},
        // Another platform the user names is tried first, X11 after it.
        Case{"OffscreenWithX", "offscreen", true, kStock, "offscreen;xcb", true, ""},
        Case{"UnknownWithX", "nosuch", true, kStock, "nosuch;xcb", true, "\"nosuch\""},
        Case{"UnknownNoX", "nosuch", false, kStock, "nosuch", false, "\"nosuch\""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PlatformNames, OptionsAndBlanksDropped) {
    EXPECT_EQ(platformNames("wayland:nogl; xcb;;offscreen:a:b"),
              (QStringList{"wayland", "xcb", "offscreen"}));
    EXPECT_TRUE(platformNames("").isEmpty());
}

// The plugins Qt ships with its GUI library are found by their keys, as Qt
// matches them (without regard to case); a made-up key is not.
TEST(PlatformPlugins, InstalledOnesFound) {
    EXPECT_TRUE(platformPluginInstalled(QStringLiteral("xcb")));
    EXPECT_TRUE(platformPluginInstalled(QStringLiteral("Offscreen")));
    EXPECT_FALSE(platformPluginInstalled(QStringLiteral("no-such-platform")));
}

TEST(PlatformNotice, WaylandFailureNamesWhatItNeeds) {
    const QString wayland = noPlatformStartedNotice("wayland;xcb");
    EXPECT_TRUE(wayland.contains("qt6-wayland")) << wayland.toStdString();
    EXPECT_TRUE(wayland.contains("WAYLAND_DISPLAY")) << wayland.toStdString();
    EXPECT_FALSE(noPlatformStartedNotice("xcb").contains("qt6-wayland"));
}

}  // namespace
}  // namespace qv::platform
