/*
 * Stands in for the desktop's tray in tests, with no real icon or menu. Program calls come in
 * through the overridden methods, which update public fields and mostly add a line to the shared
 * event log. The test drives the other direction: click and setHost call back synchronously into
 * the handlers the program registered.
 */
#pragma once

#include <vector>

#include "platform/desktop/tray.h"
#include "platform/doubles/event_log.h"

namespace qv::platform {

// Keeps the icon's state as a notification area would, and records every
// message with its record.
class RecordingTray final : public TrayService {
  public:
    struct Sent {
        TrayMessage message;
        TrayRecord record;
        bool result;
    };

    explicit RecordingTray(EventLog& log) : log_(log) {}

    std::vector<Sent> sent;
    bool present = false;
    TrayIcon shownIcon = TrayIcon::None;
    QString shownTip;
    std::optional<QPoint> cursor = QPoint(900, 700);
    QMenu* menu = nullptr;
    std::vector<QPoint> popups;
    // Runs while the menu is open: the test picks an item here.
    std::function<void(QMenu*)> whileMenuOpen;
    Callback callback;
    HostCallback hostCallback;
    // The host there is: hostKind while hostAvailable, else none.
    bool hostAvailable = true;
    TrayHost hostKind = TrayHost::XEmbed;

    // The result depends on whether the icon is present: an add succeeds only without one, a
    // modify or delete only with one.
    bool notify(TrayMessage message, const TrayRecord& record) override;
    void setCallback(Callback cb) override { callback = std::move(cb); }
    void setMenu(QMenu* m) override { menu = m; }
    std::optional<QPoint> cursorPos() override { return cursor; }
    void setForeground(QWidget*) override { log_.add("tray: foreground"); }
    void popupMenu(QMenu* m, QPoint at) override {
        popups.push_back(at);
        log_.add("tray: menu");
        // The hook runs inside this call, so the program gets control back only after the test has
        // finished with the menu.
        if (whileMenuOpen) {
            whileMenuOpen(m);
        }
    }
    TrayHost host() const override { return hostAvailable ? hostKind : TrayHost::None; }
    void setHostCallback(HostCallback cb) override { hostCallback = std::move(cb); }

    // The session's host changes, as the service reports it.
    void setHost(TrayHost now) {
        // Read before the fields change, since host() is computed from them. Going from XEmbed to
        // None calls back with None; setting XEmbed twice logs twice but calls back once.
        const TrayHost before = host();
        hostAvailable = now != TrayHost::None;
        if (hostAvailable) {
            hostKind = now;
        }
        log_.add(std::string("tray: host ") + (now == TrayHost::None     ? "none"
                                               : now == TrayHost::XEmbed ? "xembed"
                                                                         : "sni"));
        if (host() != before && hostCallback) {
            hostCallback(host());
        }
    }

    // A click on the icon, as the shell reports it.
    void click(int mouseMessage) {
        if (callback) {
            callback(32868, mouseMessage);
        }
    }

  private:
    EventLog& log_;
};

inline bool RecordingTray::notify(TrayMessage message, const TrayRecord& record) {
    bool ok = false;
    std::string name;
    switch (message) {
        case TrayMessage::Add:
            name = "add";
            // Tested before present is set, so a second add in a row returns false.
            ok = !present;
            present = true;
            break;
        case TrayMessage::Modify:
            name = "modify";
            ok = present;
            if (ok) {
                shownIcon = record.icon;
                shownTip = record.tip;
            }
            break;
        case TrayMessage::Delete:
            name = "delete";
            ok = present;
            present = false;
            shownIcon = TrayIcon::None;
            break;
    }
    // Refused messages are kept too, with result false.
    sent.push_back({message, record, ok});
    // Named from the record, not from shownIcon: a delete whose record carries Normal logs "tray:
    // delete normal" although shownIcon is now None.
    std::string icon = record.icon == TrayIcon::Normal      ? "normal"
                       : record.icon == TrayIcon::Alternate ? "alternate"
                                                            : "none";
    log_.add("tray: " + name + " " + icon);
    return ok;
}

}  // namespace qv::platform
