/*
 * Couples a window with a tray icon. An event filter on the window turns a minimize into hiding,
 * and a click on the icon toggles the window. inTrayClick_ marks the state changes made by the
 * click handler, so the filter ignores them.
 */
#include "hub/notification_area_icon.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace orvelix::hub {

NotificationAreaIcon::NotificationAreaIcon(QWidget* window, std::function<bool()> areaPresent)
    : QObject(window), window_(window), areaPresent_(std::move(areaPresent)), icon_(new QSystemTrayIcon(this)) {
  window_->installEventFilter(this);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click (Trigger) toggles; double, middle and context clicks are ignored.
    if (reason == QSystemTrayIcon::Trigger) iconClicked();
  });
}

NotificationAreaIcon::~NotificationAreaIcon() = default;

void NotificationAreaIcon::add(const QIcon& icon, const QString& tip) {
  icon_->setIcon(icon);
  icon_->setToolTip(tip);
  // With no area present the icon stays hidden; the filter then leaves the minimized window on the
  // task bar.
  if (areaPresent_()) icon_->show();
}

void NotificationAreaIcon::remove() { icon_->hide(); }

void NotificationAreaIcon::iconClicked() {
  // An unset togglingAllowed_ lets every click through.
  if (togglingAllowed_ && !togglingAllowed_()) return;
  inTrayClick_ = true;
  window_->setVisible(!window_->isVisible());
  if (window_->isVisible()) {
    // Clearing the minimized flag and adding active brings the window back in normal state.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->raise();
    window_->activateWindow();
  } else {
    // Because inTrayClick_ is set, the filter does not react to this minimize.
    window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
  }
  inTrayClick_ = false;
}

bool NotificationAreaIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange && !inTrayClick_ &&
      window_->isMinimized() && areaPresent_()) {
    icon_->show();  // the area may have come up after the window was loaded
    // Hidden once the state change has run its course: hiding inside it confuses some
    // window managers.
    QTimer::singleShot(0, window_, [window = window_] {
      if (window->isMinimized()) window->hide();
    });
  }
  // The event always passes on unchanged.
  return QObject::eventFilter(watched, event);
}

}  // namespace orvelix::hub
