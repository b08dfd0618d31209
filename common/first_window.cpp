/*
 * Decides how a program's first window appears, from ORVELIX_SHOW, which a starting program of the
 * suite sets, and then shows it.
 */
#include "common/first_window.h"

#include <QWidget>

namespace orvelix::common {

RequestedShow RequestedShowState() {
  const QString show = qEnvironmentVariable("ORVELIX_SHOW");
  // Matched case-insensitively; unset, empty or any other text counts as started by the user.
  if (show.compare(QLatin1String("minimized"), Qt::CaseInsensitive) == 0) return RequestedShow::Minimized;
  if (show.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0) return RequestedShow::Normal;
  return RequestedShow::ByUser;
}

void ShowFirstWindow(QWidget* window, bool minimized) {
  const RequestedShow requested = RequestedShowState();
  window->setAttribute(Qt::WA_ShowWithoutActivating, requested != RequestedShow::ByUser);
  if (minimized || requested == RequestedShow::Minimized) window->showMinimized();
  else window->showNormal();
}

}  // namespace orvelix::common
