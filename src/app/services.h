#pragma once

#include <QString>

namespace qv::platform {
class Clock;
class Registry;
class TrayService;
class MediaDevice;
class Sound;
class Dialogs;
class Footprint;
class SessionInstance;
class BackgroundWork;
class DesktopNotifications;
}  // namespace qv::platform

namespace qv {

// The operating-system services the program uses, handed in by the program
// entry (production) or by a test (doubles on the virtual clock).
struct Services {
    platform::Clock& clock;
    platform::Registry& registry;
    platform::TrayService& tray;
    platform::MediaDevice& media;
    platform::Sound& sound;
    platform::Dialogs& dialogs;
    platform::Footprint& footprint;
    // Long work (decoding a chosen photo) away from the user-interface thread.
    platform::BackgroundWork& work;
    QString executablePath;  // full path of the running program
    // The session's one running copy, when the program checks for one.
    platform::SessionInstance* instance = nullptr;
    // The desktop's notifications, which stand in for the tray icon's
    // blinking where the session has no notification area.
    platform::DesktopNotifications* notifications = nullptr;
};

}  // namespace qv
