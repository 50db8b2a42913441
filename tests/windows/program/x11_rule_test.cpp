// The X server is asked on Qt's xcb platform alone. The offscreen platform,
// which the window tests run on, answers for X11 too, but with no
// connection (and a display of its own): neither the tray's host watch nor
// the window frames may take that for the program's.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "platform/desktop/tray_host_watch.h"
#include "platform/dialogs/window_frame.h"

namespace qv::test {
namespace {

using platform::TrayHost;

TEST(XOnTheXcbPlatformAlone, TheTrayWatchSeesNoXEmbedTrayOffscreen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    int changes = 0;
    {
        platform::TrayHostWatch watch([&changes] { ++changes; });
        EXPECT_NE(watch.host(), TrayHost::XEmbed);
        // A window shown meanwhile brings no X event to the watch.
        QWidget w;
        w.show();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(changes, 0);
}

TEST(XOnTheXcbPlatformAlone, TheFramesAskNoCompositingManagerOffscreen) {
    EXPECT_FALSE(platform::compositingManagerRuns());
    QWidget w;
    platform::keepFrame(w, platform::FrameLook::at({10, 20}).withCloseBox());
    w.show();
    platform::renewFrameHints(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace qv::test
