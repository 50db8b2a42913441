// Program entry: the start-up sequence, then the message loop until the main
// window is closed from the tray menu.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QIcon>

#include "app/app.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "platform/desktop/background_work.h"
#include "platform/desktop/dbus_notifications.h"
#include "platform/desktop/footprint.h"
#include "platform/desktop/platform_choice.h"
#include "platform/desktop/program_path.h"
#include "platform/desktop/qt_tray.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/system_translations.h"
#include "platform/instance/single_instance.h"
#include "platform/media/avi_media_device.h"
#include "platform/media/cue_player.h"
#include "platform/store/registry.h"
#include "platform/time/qt_clock.h"

namespace {

// Qt ends the process when none of its platforms can start; the user is
// told what would help before it does.
QtMessageHandler qtOwnHandler = nullptr;
QByteArray chosenPlatforms;

void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (qtOwnHandler != nullptr) {
        qtOwnHandler(type, context, message);
    }
    if (type != QtFatalMsg) {
        return;
    }
    const QByteArray text =
        qv::platform::noPlatformStartedNotice(chosenPlatforms).toLocal8Bit() + '\n';
    std::fputs(text.constData(), stderr);
    std::_Exit(1);
}

// The platform Qt runs on (platform/desktop/platform_choice.h). Returns
// false where none can: the user has been told what to install.
bool choosePlatform(int argc, char** argv) {
    const qv::platform::PlatformChoice choice =
        qv::platform::choosePlatform(qv::platform::currentPlatformSession());
    if (!choice.platforms.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice.platforms);
    }
    chosenPlatforms = qgetenv("QT_QPA_PLATFORM");
    if (!choice.notice.isEmpty()) {
        std::fputs((choice.notice.toLocal8Bit() + '\n').constData(), stderr);
    }
    if (!choice.canStart) {
        // No window can be opened: a desktop notification is what may
        // still reach the user.
        const QCoreApplication bare(argc, argv);
        qv::platform::notifyWithoutWindows(QStringLiteral("Quorvalent cannot start"),
                                           choice.notice);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The path is taken before anything else, as the program's module reports it.
    const QString exePath = qv::platform::programPath();
    if (!choosePlatform(argc, argv)) {
        return 1;
    }
    qtOwnHandler = qInstallMessageHandler(reportPlatformFailure);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtOwnHandler);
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
    // The boxes' buttons, the open-picture dialog and the text fields' menus
    // are the system's: they speak the desktop's language.
    const qv::platform::SystemTranslations systemTexts;

    // The desktop entry's actions start the program with one of the tray
    // menu's commands; any other argument is left alone.
    using qv::platform::LaunchAction;
    const LaunchAction action = qv::platform::launchActionFrom(QCoreApplication::arguments());

    // One copy per session and settings directory: a second start hands
    // over to the running copy (with its action) and ends, before it makes
    // a window or a setting.
    qv::platform::DBusSessionInstance instance(
        QStringLiteral(QV_APP_ID), qv::platform::Registry::productionDirectories().config);
    using Claim = qv::platform::DBusSessionInstance::Claim;
    const Claim claim = instance.claim(action);
    if (claim == Claim::HandedOver) {
        return 0;
    }
    if (claim == Claim::NoAnswer) {
        // Started from a launcher or at log-in, stderr reaches nobody: the
        // user is told in a box why nothing comes.
        qv::platform::QtDialogs dialogs;
        dialogs.messageBox(qv::unansweredStartText(instance.holderPid()), qv::App::title(),
                           qv::platform::MsgButtons::Ok, qv::platform::MsgIcon::Error);
        return 0;
    }
    // Closing a copy that was not running: nothing to start.
    if (action == LaunchAction::Close) {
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
    qv::platform::DBusNotifications notifications(QStringLiteral(QV_APP_ID));

    // Every loop is left, nested ones too. Not quit(): Qt's quit first asks
    // every window to close, and a window that refuses (the prompt, an open
    // dialog) would keep the program running.
    qv::App app(qv::Services{clock, registry, tray, media, sound, dialogs, footprint, work, exePath,
                             &instance, &notifications},
                [] { QCoreApplication::exit(0); });
    // Started for one of the menu's commands with no copy running: it runs
    // once the start-up is done.
    if (!app.start(action)) {
        return 1;
    }
    return QApplication::exec();
}
