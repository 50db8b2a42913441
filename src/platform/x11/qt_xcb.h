#pragma once

#include <optional>
#include <string_view>

#include <xcb/xcb.h>

namespace qv::platform {

// The X calls the program makes, on the connection of Qt's xcb platform.
// Their functions are taken from the X client library that the platform
// has loaded: the program links none of its own, for the library's package
// gives its functions no version to depend on.
struct Xcb {
    xcb_connection_t* connection = nullptr;
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_window_attributes) getWindowAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getWindowAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) changeWindowAttributes = nullptr;
    decltype(&xcb_change_property) changeProperty = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;
    decltype(&xcb_grab_server) grabServer = nullptr;
    decltype(&xcb_ungrab_server) ungrabServer = nullptr;
    decltype(&xcb_flush) flush = nullptr;

    // The atom of that name, made if the server has none yet;
    // XCB_ATOM_NONE where it gives no answer.
    xcb_atom_t atom(std::string_view name) const;
};

// Qt's X connection and the calls, while the program runs on Qt's xcb
// platform; none on any other, nor where the library lacks one of the calls.
// The offscreen platform answers for X11 too, but with no connection, and
// with a display that it opens of its own for the question (where none of
// the program's windows are): it is never asked.
std::optional<Xcb> qtXcb();

}  // namespace qv::platform
