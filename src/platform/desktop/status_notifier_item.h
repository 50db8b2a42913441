#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "platform/desktop/posted_calls.h"

class QMenu;

namespace qv::platform {

class ItemObject;
class MenuObject;

// The program's own StatusNotifierItem on the session bus (the
// org.kde.StatusNotifierItem object and its menu as com.canonical.dbusmenu),
// for hosts that draw the icon themselves. Its picture, tip and menu are
// those given here; a host that asks for the item's own menu at a point
// (ContextMenu) gets the program's menu there, through the click callback.
class StatusNotifierItem final : public QObject {
  public:
    enum class Click { Left, Right };
    using ClickCallback = std::function<void(Click, std::optional<QPoint> at)>;

    explicit StatusNotifierItem(ClickCallback clicks);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Puts the item on the bus and registers it with the watcher; again
    // (a new watcher) registers it once more.
    void show();
    // Takes it off the bus: the watcher drops it with its name.
    void hide();
    bool shown() const { return shown_; }

    void setPicture(const QImage& picture);
    void setTip(const QString& tip);
    void setMenu(QMenu* menu);

    // Parts of the objects on the bus.
    const QImage& picture() const { return picture_; }
    const QString& tip() const { return tip_; }
    QMenu* menu() const { return menu_.data(); }
    void clicked(Click click, std::optional<QPoint> at);
    void menuChanged();
    // Runs the call from the message loop; never once the item is gone.
    void post(std::function<void()> call) { posted_.post(std::move(call)); }
    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ClickCallback clicks_;
    PostedCalls posted_;
    QString service_;
    std::unique_ptr<ItemObject> item_;
    std::unique_ptr<MenuObject> menuObject_;
    QImage picture_;
    QString tip_;
    QPointer<QMenu> menu_;
    bool shown_ = false;
    bool menuChangePosted_ = false;
};

}  // namespace qv::platform
