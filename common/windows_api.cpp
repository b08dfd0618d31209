#include "common/windows_api.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "common/prompt.h"
#include "platform/clock.h"

namespace orvelix::common {

void SetTopMost(QWidget* window, bool on) {
  if (window == nullptr) return;
  QWidget* top = window->window();
  if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const bool visible = top->isVisible();
  const QRect geometry = top->geometry();
  const Qt::WindowStates states = top->windowState();
  // Changing a window's flags recreates it hidden; it comes back as it was.
  top->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  top->setGeometry(geometry);
  if (visible) {
    top->setWindowState(states);
    top->show();
  }
}

void WaitMs(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;
  if (QCoreApplication::instance() == nullptr) {
    orvelix::platform::sleepMs(milliseconds);
    return;
  }
  // 64 bits: the count does not wrap during the wait.
  const std::uint64_t target = orvelix::platform::tickCount64() + static_cast<std::uint64_t>(milliseconds);
  for (std::uint64_t now = orvelix::platform::tickCount64(); now < target; now = orvelix::platform::tickCount64()) {
    if (target - now == 1) {
      // The last tick: the events once, then asleep to its end (less than a millisecond).
      QCoreApplication::processEvents();
      orvelix::platform::sleepUntilTick(target);
      continue;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(target - now - 1), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void OpenDocument(const QString& target) {
  if (QDesktopServices::openUrl(QUrl::fromUserInput(target))) return;
  askPrompt({QStringLiteral("Orvelix"), QStringLiteral("It seems as if you don't have an Internet browser!"),
             PromptIcon::Exclamation});
}

}  // namespace orvelix::common
