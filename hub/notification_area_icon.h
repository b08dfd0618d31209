// The hub window's icon in the desktop's notification area. Minimizing the window
// hides it there, and a left click on the icon shows it again or hides it. Where the
// desktop has no notification area, a minimized window stays on the task bar: hidden,
// it could not be reached again.
#pragma once
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace orvelix::hub {

class NotificationAreaIcon : public QObject {
  Q_OBJECT
 public:
  // Watches `window` for minimizing. `areaPresent` tells whether the desktop has a
  // notification area now (it may come and go with the panel).
  NotificationAreaIcon(QWidget* window, std::function<bool()> areaPresent);
  ~NotificationAreaIcon() override;

  void add(const QIcon& icon, const QString& tip);
  void remove();
  bool areaPresent() const { return areaPresent_(); }

  // A left click on the icon: shows the window in normal state, or hides it; nothing
  // while `allowed` (when given) says no.
  void iconClicked();
  void setTogglingAllowed(std::function<bool()> allowed) { togglingAllowed_ = std::move(allowed); }
  // True while a click on the icon is handled, so that the minimizing it causes does
  // not hide the window a second time.
  bool inTrayClick() const { return inTrayClick_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<bool()> areaPresent_;
  std::function<bool()> togglingAllowed_;
  QSystemTrayIcon* icon_;
  bool inTrayClick_ = false;
};

}  // namespace orvelix::hub
