// Minimizing to the notification area, and back by a click on the icon.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "hub/notification_area_icon.h"

namespace orvelix::hub {
namespace {

// Lets events run for up to 10 seconds and reports whether `condition` came true in that time.
bool settle(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

TEST(NotificationArea, MinimizingHidesTheWindowAndEachClickOnTheIconTogglesIt) {
  QWidget window;
  // With the callback answering true, minimizing hides the window instead of leaving it on the
  // taskbar.
  NotificationAreaIcon icon(&window, [] { return true; });
  QPixmap picture(16, 16);
  picture.fill(Qt::darkBlue);
  icon.add(QIcon(picture), "Main Orvelix - click to show");
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(settle([&] { return !window.isVisible(); }));

  // A click restores the window shown and not minimized, and processing the pending events must
  // not hide it again.
  icon.iconClicked();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());

  icon.iconClicked();
  EXPECT_FALSE(window.isVisible());
  icon.iconClicked();
  EXPECT_TRUE(window.isVisible());
}

TEST(NotificationArea, WithoutOneAMinimizedWindowStaysReachable) {
  QWidget window;
  // With the callback answering false, minimizing leaves the window visible, only minimized.
  NotificationAreaIcon icon(&window, [] { return false; });
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());
}

}  // namespace
}  // namespace orvelix::hub
