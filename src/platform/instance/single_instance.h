#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

namespace qv::platform {

// What a start asks of the program besides running: one of the tray menu's
// commands, as the desktop entry's actions name them on the command line
// ("--action=start"). Anything else on the command line asks nothing.
enum class LaunchAction { None, Start, Tuning, Close };
LaunchAction launchActionFrom(const QStringList& arguments);
// The action's name on the command line and on the bus; empty for None.
QString launchActionName(LaunchAction action);

// The one running copy of the program in a desktop session. A second start
// in the same session hands over to the copy that runs and ends; copies with
// other settings directories, or in other sessions, are independent.
class SessionInstance {
  public:
    virtual ~SessionInstance() = default;
    // In the running copy: what to do when the program is started again,
    // with the action that start asked for. The handler runs on the
    // user-interface thread, from its message loop or from a nested one.
    virtual void setOnLaunchedAgain(std::function<void(LaunchAction)> handler) = 0;
};

// On the session's D-Bus: a well-known name per settings directory, which
// the bus gives to one connection at a time and takes back when its process
// ends, so a copy that died leaves nothing behind.
class DBusSessionInstance final : public SessionInstance {
  public:
    enum class Claim {
        Claimed,     // this copy is the session's: it runs
        HandedOver,  // a running copy took the start over: this one ends
        NoAnswer,    // a running copy holds the name but did not answer: this one ends
        Unchecked,   // no session bus to ask: this copy runs on its own
    };

    // appId: the program's desktop name; configDir: its settings directory.
    DBusSessionInstance(const QString& appId, const QString& configDir);
    ~DBusSessionInstance() override;

    // Takes the session's name, or hands the start over to its holder with
    // the start's action. Needs the application object; comes before any
    // window or setting is made.
    Claim claim(LaunchAction action = LaunchAction::None);
    void setOnLaunchedAgain(std::function<void(LaunchAction)> handler) override;
    // After NoAnswer: the process that holds the name, 0 when the bus
    // would not say.
    qint64 holderPid() const { return holderPid_; }

    // The bus name for a settings directory: one per directory however it
    // is spelled (a trailing separator, "..", a link on the way).
    static QString busName(const QString& appId, const QString& configDir);

    // How long a second start waits for the running copy's answer.
    static constexpr int kAnswerTimeoutMs = 500;

  private:
    class Listener;
    QString name_;
    QString path_;
    QString interface_;
    std::unique_ptr<Listener> listener_;
    std::function<void(LaunchAction)> handler_;
    bool claimed_ = false;
    qint64 holderPid_ = 0;
};

}  // namespace qv::platform
