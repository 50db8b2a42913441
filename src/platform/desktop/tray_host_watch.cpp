#include "platform/desktop/tray_host_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <optional>

#include "platform/x11/qt_xcb.h"

namespace qv::platform {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A watcher that does not answer within this leaves the icon where it is.
constexpr int kAskTimeoutMs = 2000;

QDBusMessage hostQuestion() {
    QDBusMessage m = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    m << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // A watcher that is not running is not started for the question: the
    // answer is then the bus's error at once.
    m.setAutoStartService(false);
    return m;
}

bool hostAnswer(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}
}  // namespace

TrayHost preferredTrayHost(bool statusNotifierHost, bool xembedTray) {
    if (statusNotifierHost) {
        return TrayHost::StatusNotifierItem;
    }
    return xembedTray ? TrayHost::XEmbed : TrayHost::None;
}

TrayHostWatch::TrayHostWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto* names =
            new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &TrayHostWatch::watcherOwnerChanged);
        // Hosts that come and go under a watcher that stays. The watcher of
        // the freedesktop draft says only that one came; KDE's says both.
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            bus.connect(QString(), kWatcherPath, kWatcher, QString::fromLatin1(signal), this,
                        SLOT(hostsChanged()));
        }
        statusNotifierHost_ = hostAnswer(bus.call(hostQuestion(), QDBus::Block, kAskTimeoutMs));
    }
    // Asked on Qt's xcb platform alone, on its connection (see qtXcb).
    if (const std::optional<Xcb> xcb = qtXcb()) {
        xcb_connection_t* c = xcb->connection;
        x11_ = true;
        // A tray that takes the selection says so to every client with a
        // MANAGER message on the root window; one that ends destroys the
        // window that owned it. Both arrive as X events among Qt's.
        const xcb_screen_t* screen = xcb->rootsIterator(xcb->getSetup(c)).data;
        root_ = screen->root;
        auto attributesCookie = xcb->getWindowAttributes(c, root_);
        trayAtom_ = xcb->atom("_NET_SYSTEM_TRAY_S0");
        managerAtom_ = xcb->atom("MANAGER");
        // The root window's events are Qt's too: its mask is kept, with the
        // structure's events added.
        if (auto* r = xcb->getWindowAttributesReply(c, attributesCookie, nullptr)) {
            const uint32_t mask = r->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            free(r);
            xcb->changeWindowAttributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
        xembedTray_ = xembedTrayNow();
    }
}

TrayHostWatch::~TrayHostWatch() {
    if (x11_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TrayHostWatch::xembedTrayNow() {
    const std::optional<Xcb> xcb = qtXcb();
    owner_ = 0;
    if (!xcb || trayAtom_ == 0) {
        return false;
    }
    xcb_connection_t* c = xcb->connection;
    // Grabbed, so that the owner cannot go between the question and the
    // mask on its window, which would leave its end unseen.
    xcb->grabServer(c);
    if (auto* r = xcb->getSelectionOwnerReply(c, xcb->getSelectionOwner(c, trayAtom_), nullptr)) {
        owner_ = r->owner;
        free(r);
    }
    if (owner_ != 0) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb->changeWindowAttributes(c, owner_, XCB_CW_EVENT_MASK, &mask);
    }
    xcb->ungrabServer(c);
    xcb->flush(c);
    return owner_ != 0;
}

bool TrayHostWatch::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    bool again = false;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        again = m->type == managerAtom_ && m->window == root_ && m->format == 32 &&
                m->data.data32[1] == trayAtom_;
    } else if (type == XCB_DESTROY_NOTIFY) {
        again = owner_ != 0 &&
                static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_;
    }
    if (again) {
        set(statusNotifierHost_, xembedTrayNow());
    }
    return false;
}

void TrayHostWatch::watcherOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    if (newOwner.isEmpty()) {
        ++asked_;  // an answer still on its way is the gone watcher's
        set(false, xembedTray_);
        return;
    }
    askWatcher();
}

bool TrayHostWatch::statusNotifierHostNow() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        ++asked_;  // answers still on their way are older
        set(hostAnswer(bus.call(hostQuestion(), QDBus::Block, kAskTimeoutMs)), xembedTray_);
    }
    return statusNotifierHost_;
}

void TrayHostWatch::hostsChanged() {
    askWatcher();
}

void TrayHostWatch::askWatcher() {
    const quint64 question = ++asked_;
    auto* call = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(hostQuestion(), kAskTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (question == asked_) {
                    set(hostAnswer(done->reply()), xembedTray_);
                }
            });
}

void TrayHostWatch::set(bool statusNotifierHost, bool xembedTray) {
    const TrayHost before = host();
    statusNotifierHost_ = statusNotifierHost;
    xembedTray_ = xembedTray;
    if (host() != before && changed_) {
        changed_();
    }
}

}  // namespace qv::platform
