#include "platform/instance/single_instance.h"

#include <cstdio>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>

namespace qv::platform {

namespace {

const QString kMethod = QStringLiteral("LaunchedAgain");

constexpr struct {
    LaunchAction action;
    const char* name;
} kActionNames[] = {
    {LaunchAction::Start, "start"},
    {LaunchAction::Tuning, "tuning"},
    {LaunchAction::Close, "close"},
};

LaunchAction actionNamed(const QString& name) {
    for (const auto& a : kActionNames) {
        if (name == QLatin1String(a.name)) {
            return a.action;
        }
    }
    return LaunchAction::None;
}

// The directory with links and "." or ".." resolved as far as it exists: on a
// first start it is not there yet, and two copies must still agree on it.
QString resolvedDir(const QString& dir) {
    QString path = QDir::cleanPath(QDir(dir).absolutePath());
    QString missing;
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot()) {
        missing = QLatin1Char('/') + info.fileName() + missing;
        info = QFileInfo(info.path());
    }
    const QString existing = info.canonicalFilePath();
    return QDir::cleanPath((existing.isEmpty() ? info.filePath() : existing) + missing);
}

bool holderGone(const QDBusMessage& reply) {
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

}  // namespace

LaunchAction launchActionFrom(const QStringList& arguments) {
    // The program's own name comes first.
    const QString prefix = QStringLiteral("--action=");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(prefix)) {
            return actionNamed(arguments[i].mid(prefix.size()));
        }
    }
    return LaunchAction::None;
}

QString launchActionName(LaunchAction action) {
    for (const auto& a : kActionNames) {
        if (a.action == action) {
            return QString::fromLatin1(a.name);
        }
    }
    return {};
}

// Answers the second start at once and leaves the work to the handler, which
// runs after the answer has gone: the second copy is not kept waiting while
// the running one opens a dialog.
class DBusSessionInstance::Listener final : public QDBusVirtualObject {
  public:
    Listener(QString interface, const std::function<void(LaunchAction)>& handler)
        : interface_(std::move(interface)), handler_(handler) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\"><method name=\"%2\">"
                   "<arg name=\"action\" type=\"s\" direction=\"in\"/></method></interface>")
            .arg(interface_, kMethod);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage || message.member() != kMethod ||
            (!message.interface().isEmpty() && message.interface() != interface_)) {
            return false;
        }
        connection.send(message.createReply());
        // A start of an earlier version sends no action; a name this one
        // does not know asks for nothing more than a plain start.
        const QList<QVariant> args = message.arguments();
        const LaunchAction action =
            !args.isEmpty() ? actionNamed(args.front().toString()) : LaunchAction::None;
        if (handler_) {
            handler_(action);
        }
        return true;
    }

  private:
    QString interface_;
    const std::function<void(LaunchAction)>& handler_;
};

DBusSessionInstance::DBusSessionInstance(const QString& appId, const QString& configDir)
    : name_(busName(appId, configDir)),
      path_(QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'))),
      interface_(appId + QStringLiteral(".Instance")) {}

DBusSessionInstance::~DBusSessionInstance() {
    if (listener_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(path_);
        if (claimed_ && bus.isConnected()) {
            bus.interface()->unregisterService(name_);
        }
    }
}

QString DBusSessionInstance::busName(const QString& appId, const QString& configDir) {
    const QByteArray digest =
        QCryptographicHash::hash(resolvedDir(configDir).toUtf8(), QCryptographicHash::Sha256);
    return appId + QStringLiteral(".Instance_") + QString::fromLatin1(digest.left(8).toHex());
}

void DBusSessionInstance::setOnLaunchedAgain(std::function<void(LaunchAction)> handler) {
    handler_ = std::move(handler);
}

DBusSessionInstance::Claim DBusSessionInstance::claim(LaunchAction action) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return Claim::Unchecked;
    }
    // Two copies started at the same moment both ask for the name; the bus
    // gives it to one of them, and the other hands over to it. A holder that
    // ends between the two steps leaves the name free to be asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The object is in place before the name is ours: a call may follow at once.
        listener_ = std::make_unique<Listener>(interface_, handler_);
        if (!bus.registerVirtualObject(path_, listener_.get())) {
            listener_.reset();
            return Claim::Unchecked;
        }
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
            bus.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
            claimed_ = true;
            return Claim::Claimed;
        }
        bus.unregisterObject(path_);
        listener_.reset();
        if (!claimed.isValid()) {
            // The bus would not give the name out at all: nothing to hand over to.
            return Claim::Unchecked;
        }
        QDBusMessage request = QDBusMessage::createMethodCall(name_, path_, interface_, kMethod);
        request << launchActionName(action);
        const QDBusMessage reply = bus.call(request, QDBus::Block, kAnswerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return Claim::HandedOver;
        }
        if (!holderGone(reply)) {
            // A copy that hangs still holds the session: a second one beside
            // it would put a second icon in the tray once it came back.
            const QDBusReply<uint> pid = bus.interface()->servicePid(name_);
            holderPid_ = pid.isValid() ? pid.value() : 0;
            std::fprintf(stderr,
                         "quorvalent: already running in this session, but that copy did not "
                         "answer (%s); this start ends.\n",
                         qPrintable(reply.errorMessage()));
            return Claim::NoAnswer;
        }
    }
    std::fprintf(stderr,
                 "quorvalent: the copy running in this session kept ending and starting; "
                 "this start ends.\n");
    return Claim::NoAnswer;
}

}  // namespace qv::platform
