/*
 * Looks up by name, in the X client library already loaded in the process, the calls the program
 * makes, and hands them out as a table bound to Qt's X connection. The lookup runs once and its
 * outcome, found or not, is kept for the run. The kept table has a null connection: qtXcb() fills
 * it in on a copy, so Xcb::atom() needs a table that came from there.
 */
#include "platform/x11/qt_xcb.h"

#include <cstdlib>

#include <dlfcn.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

namespace qv::platform {
namespace {

// F is deduced from the field passed in, so the untyped address takes that field's declared
// signature.
template <typename F>
bool resolve(void* library, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(library, name));
    return fn != nullptr;
}

// The library's calls, found once; none where it is not loaded or lacks one.
const std::optional<Xcb>& libraryCalls() {
    static const std::optional<Xcb> calls = []() -> std::optional<Xcb> {
        // Loaded already by Qt's platform: this takes one more reference,
        // kept for the run, so that the calls stay valid as long as the table.
        void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        // With RTLD_NOLOAD, dlopen gives null instead of loading a library that is absent.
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
            resolve(library, "xcb_change_property", x.changeProperty) &&
            resolve(library, "xcb_get_selection_owner", x.getSelectionOwner) &&
            resolve(library, "xcb_get_selection_owner_reply", x.getSelectionOwnerReply) &&
            resolve(library, "xcb_grab_server", x.grabServer) &&
            resolve(library, "xcb_ungrab_server", x.ungrabServer) &&
            resolve(library, "xcb_flush", x.flush);
        // The chain stops at the first missing name and leaves later fields null, so a partial
        // table is dropped whole.
        return all ? std::optional<Xcb>(x) : std::nullopt;
    }();
    return calls;
}

}  // namespace

xcb_atom_t Xcb::atom(std::string_view name) const {
    // The 0 lets the server create the atom. The length is passed along, so name needs no
    // terminator, but it must fit in 16 bits.
    const auto cookie = internAtom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = internAtomReply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    // The reply is malloc'ed by xcb and owned by the caller, so the atom is copied out first.
    std::free(reply);
    return atom;
}

std::optional<Xcb> qtXcb() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return std::nullopt;
    }
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = native != nullptr ? native->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    std::optional<Xcb> xcb = libraryCalls();
    if (xcb) {
        xcb->connection = connection;
    }
    return xcb;
}

}  // namespace qv::platform
