#include "platform/desktop/tray_host_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <optional>

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace qv::platform {

namespace {

// The X11 platform plugin has loaded the X client library; the tray asks
// the server through it, on the plugin's connection, and does not link it
// itself.
struct Xcb {
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_window_attributes) getWindowAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getWindowAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) changeWindowAttributes = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;
    decltype(&xcb_grab_server) grabServer = nullptr;
    decltype(&xcb_ungrab_server) ungrabServer = nullptr;
    decltype(&xcb_flush) flush = nullptr;
};

template <typename F>
bool resolve(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

// The library's calls, or null when it is not loaded.
const Xcb* xcbCalls() {
    static const std::optional<Xcb> calls = []() -> std::optional<Xcb> {
        void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) {
            return std::nullopt;
        }
        Xcb x;
        const bool all =
            resolve(library, "xcb_get_setup", x.getSetup) &&
            resolve(library, "xcb_setup_roots_iterator", x.rootsIterator) &&
            resolve(library, "xcb_intern_atom", x.internAtom) &&
            resolve(library, "xcb_intern_atom_reply", x.internAtomReply) &&
            resolve(library, "xcb_get_window_attributes", x.getWindowAttributes) &&
            resolve(library, "xcb_get_window_attributes_reply", x.getWindowAttributesReply) &&
            resolve(library, "xcb_change_window_attributes", x.changeWindowAttributes) &&
            resolve(library, "xcb_get_selection_owner", x.getSelectionOwner) &&
            resolve(library, "xcb_get_selection_owner_reply", x.getSelectionOwnerReply) &&
            resolve(library, "xcb_grab_server", x.grabServer) &&
            resolve(library, "xcb_ungrab_server", x.ungrabServer) &&
            resolve(library, "xcb_flush", x.flush);
        // The handle stays open: the plugin holds the library for the run.
        return all ? std::optional<Xcb>(x) : std::nullopt;
    }();
    return calls ? &*calls : nullptr;
}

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
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const Xcb* xcb = xcbCalls();
    if (x11 != nullptr && xcb != nullptr) {
        xcb_connection_t* c = x11->connection();
        x11_ = c;
        // A tray that takes the selection says so to every client with a
        // MANAGER message on the root window; one that ends destroys the
        // window that owned it. Both arrive as X events among Qt's.
        const xcb_screen_t* screen = xcb->rootsIterator(xcb->getSetup(c)).data;
        root_ = screen->root;
        const QByteArray tray = "_NET_SYSTEM_TRAY_S0";
        auto trayCookie = xcb->internAtom(c, 0, tray.size(), tray.constData());
        auto managerCookie = xcb->internAtom(c, 0, 7, "MANAGER");
        auto attributesCookie = xcb->getWindowAttributes(c, root_);
        if (auto* r = xcb->internAtomReply(c, trayCookie, nullptr)) {
            trayAtom_ = r->atom;
            free(r);
        }
        if (auto* r = xcb->internAtomReply(c, managerCookie, nullptr)) {
            managerAtom_ = r->atom;
            free(r);
        }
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
    if (x11_ != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TrayHostWatch::xembedTrayNow() {
    auto* c = static_cast<xcb_connection_t*>(x11_);
    const Xcb* xcb = xcbCalls();
    owner_ = 0;
    if (trayAtom_ == 0) {
        return false;
    }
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
