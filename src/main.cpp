// Program entry: the start-up sequence, then the message loop until the main
// window is closed from the tray menu.
#include <QApplication>
#include <QFileInfo>

#include "app/app.h"
#include "app/main_window.h"
#include "platform/avi_media_device.h"
#include "platform/cue_player.h"
#include "platform/footprint.h"
#include "platform/qt_clock.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_tray.h"
#include "platform/registry.h"

namespace {

// The full path of the running program, as the system reports it.
QString executablePath() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self.isEmpty() ? QCoreApplication::applicationFilePath() : self;
}

// The main window's shape, its fixed positions and the XEmbed tray need X11:
// in a Wayland session the program runs on XWayland. A platform the user
// chose is kept, and without an X display Qt is left to pick its own.
void preferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The path is taken before anything else, as the program's module reports it.
    const QString exePath = executablePath();
    preferX11();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvalent"));
    // Lets the desktop match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));
    // The application title is the error box's caption (App::title); it is
    // not set as Qt's display name, which would be appended to every caption.
    // The program lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    qv::platform::QtClock clock;
    qv::platform::QtDialogs dialogs;
    // The application object tells the user about an unreadable settings file.
    qv::platform::Registry registry(qv::platform::Registry::productionDirectories());
    qv::platform::QtTray tray;
    qv::platform::AviMediaDevice media(clock);
    qv::platform::CuePlayer sound;
    qv::platform::ProcessFootprint footprint;

    qv::App app(qv::Services{clock, registry, tray, media, sound, dialogs, footprint, exePath});
    app.onEnd = [] { QCoreApplication::quit(); };
    if (!app.start()) {
        return 1;
    }
    return QApplication::exec();
}
