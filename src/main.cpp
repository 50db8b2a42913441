// Program entry: the start-up sequence, then the message loop until the main
// window is closed from the tray menu.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include "app/app.h"
#include "app/main_window.h"
#include "platform/desktop/background_work.h"
#include "platform/desktop/footprint.h"
#include "platform/desktop/qt_tray.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/instance/single_instance.h"
#include "platform/media/avi_media_device.h"
#include "platform/media/cue_player.h"
#include "platform/store/registry.h"
#include "platform/time/qt_clock.h"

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
    // Every window of the program, and its boxes, shows the program's icon
    // in the taskbar and the window switcher.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/quorvalent-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/quorvalent-128.png"), QSize(128, 128));
    QApplication::setWindowIcon(icon);
    // The application title is the error box's caption (App::title); it is
    // not set as Qt's display name, which would be appended to every caption.
    // The program lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per session and settings directory: a second start hands
    // over to the running copy and ends, before it makes a window or a setting.
    qv::platform::DBusSessionInstance instance(
        QStringLiteral(QV_APP_ID), qv::platform::Registry::productionDirectories().config);
    using Claim = qv::platform::DBusSessionInstance::Claim;
    if (const Claim claim = instance.claim();
        claim == Claim::HandedOver || claim == Claim::NoAnswer) {
        return 0;
    }

    qv::platform::QtClock clock;
    qv::platform::QtDialogs dialogs;
    // The application object tells the user about an unreadable settings file.
    qv::platform::Registry registry(qv::platform::Registry::productionDirectories());
    qv::platform::QtTray tray;
    qv::platform::AviMediaDevice media(clock);
    qv::platform::CuePlayer sound;
    qv::platform::ProcessFootprint footprint;

    qv::platform::ThreadWork work;

    qv::App app(qv::Services{clock, registry, tray, media, sound, dialogs, footprint, work, exePath,
                             &instance});
    // Every loop is left, nested ones too. Not quit(): Qt's quit first asks
    // every window to close, and a window that refuses (the prompt, an open
    // dialog) would keep the program running.
    app.onEnd = [] { QCoreApplication::exit(0); };
    if (!app.start()) {
        return 1;
    }
    return QApplication::exec();
}
