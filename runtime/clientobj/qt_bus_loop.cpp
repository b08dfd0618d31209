/*
 * Drives a libdbus connection from a Qt event loop. libdbus reports watches and timeouts through
 * the callbacks registered in the constructor; each watch becomes up to two QSocketNotifiers and
 * each timeout a QTimer, all parented to the loop and kept in maps keyed by the libdbus object.
 * Socket activity goes back through dbus_watch_handle and timer expiry through
 * dbus_timeout_handle. Queued messages are dispatched right after a watch is handled, or through a
 * queued call when libdbus reports data, and afterDispatch_ runs after each dispatch. The
 * destructor unregisters every callback so libdbus stops calling into the loop.
 */
#include "runtime/clientobj/qt_bus_loop.h"

#include <QSocketNotifier>
#include <QTimer>

namespace orvelix::clientobj {
namespace {

QtBusLoop* loopOf(void* self) { return static_cast<QtBusLoop*>(self); }

// A notifier or timer may be removed from inside its own signal; it is switched off at
// once and deleted when the event loop comes back.
void retire(QObject* object) {
  if (auto* notifier = qobject_cast<QSocketNotifier*>(object)) notifier->setEnabled(false);
  if (auto* timer = qobject_cast<QTimer*>(object)) timer->stop();
  object->deleteLater();
}

}  // namespace

QtBusLoop::QtBusLoop(DBusConnection* connection, std::function<void()> afterDispatch)
    : connection_(connection), afterDispatch_(std::move(afterDispatch)) {
  // The loop passes itself as user data, and with a null free function libdbus never deletes it.
  dbus_connection_set_watch_functions(connection_, addWatch, removeWatch, toggleWatch, this, nullptr);
  dbus_connection_set_timeout_functions(connection_, addTimeout, removeTimeout, toggleTimeout, this,
                                        nullptr);
  dbus_connection_set_dispatch_status_function(connection_, dispatchStatusChanged, this, nullptr);
  scheduleDispatch();  // messages may have arrived before the loop was attached
}

QtBusLoop::~QtBusLoop() {
  dbus_connection_set_dispatch_status_function(connection_, nullptr, nullptr, nullptr);
  dbus_connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
  dbus_connection_set_timeout_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void QtBusLoop::dispatch() {
  // Cleared first so a status change during this dispatch can schedule another run.
  dispatchScheduled_ = false;
  // One message per call; the loop ends once libdbus reports no more data.
  while (dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  afterDispatch_();
}

void QtBusLoop::scheduleDispatch() {
  if (dispatchScheduled_) return;
  dispatchScheduled_ = true;
  // Queued so dispatch runs from the event loop and never inside the caller; the flag allows one
  // pending invocation at a time.
  QMetaObject::invokeMethod(this, [this] { dispatch(); }, Qt::QueuedConnection);
}

void QtBusLoop::handleWatch(DBusWatch* watch, unsigned flags) {
  dbus_watch_handle(watch, flags);
  // This runs from a Qt signal, outside libdbus, so dispatching here directly is allowed.
  if (dbus_connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS) dispatch();
}

dbus_bool_t QtBusLoop::addWatch(DBusWatch* watch, void* self) {
  QtBusLoop* loop = loopOf(self);
  const int fd = dbus_watch_get_unix_fd(watch);
  const unsigned flags = dbus_watch_get_flags(watch);
  const bool enabled = dbus_watch_get_enabled(watch);
  WatchNotifiers notifiers;
  if (flags & DBUS_WATCH_READABLE) {
    // A watch may ask for both directions; each gets its own notifier on the same descriptor and
    // reports only its own flag.
    notifiers.read = new QSocketNotifier(fd, QSocketNotifier::Read, loop);
    notifiers.read->setEnabled(enabled);
    QObject::connect(notifiers.read, &QSocketNotifier::activated, loop,
                     [loop, watch] { loop->handleWatch(watch, DBUS_WATCH_READABLE); });
  }
  if (flags & DBUS_WATCH_WRITABLE) {
    notifiers.write = new QSocketNotifier(fd, QSocketNotifier::Write, loop);
    notifiers.write->setEnabled(enabled);
    QObject::connect(notifiers.write, &QSocketNotifier::activated, loop,
                     [loop, watch] { loop->handleWatch(watch, DBUS_WATCH_WRITABLE); });
  }
  // Kept so removeWatch and toggleWatch can find this watch's notifiers.
  loop->watches_[watch] = notifiers;
  return TRUE;
}

void QtBusLoop::removeWatch(DBusWatch* watch, void* self) {
  QtBusLoop* loop = loopOf(self);
  auto it = loop->watches_.find(watch);
  if (it == loop->watches_.end()) return;
  if (it->second.read) retire(it->second.read);
  if (it->second.write) retire(it->second.write);
  loop->watches_.erase(it);
}

void QtBusLoop::toggleWatch(DBusWatch* watch, void* self) {
  QtBusLoop* loop = loopOf(self);
  auto it = loop->watches_.find(watch);
  if (it == loop->watches_.end()) return;
  // Both notifiers follow the watch's single enabled state.
  const bool enabled = dbus_watch_get_enabled(watch);
  if (it->second.read) it->second.read->setEnabled(enabled);
  if (it->second.write) it->second.write->setEnabled(enabled);
}

dbus_bool_t QtBusLoop::addTimeout(DBusTimeout* timeout, void* self) {
  QtBusLoop* loop = loopOf(self);
  auto* timer = new QTimer(loop);
  // The interval is in milliseconds; the timer repeats until libdbus toggles or removes the
  // timeout.
  timer->setInterval(dbus_timeout_get_interval(timeout));
  QObject::connect(timer, &QTimer::timeout, loop, [timeout] { dbus_timeout_handle(timeout); });
  if (dbus_timeout_get_enabled(timeout)) timer->start();
  loop->timeouts_[timeout] = timer;
  return TRUE;
}

void QtBusLoop::removeTimeout(DBusTimeout* timeout, void* self) {
  QtBusLoop* loop = loopOf(self);
  auto it = loop->timeouts_.find(timeout);
  if (it == loop->timeouts_.end()) return;
  retire(it->second);
  loop->timeouts_.erase(it);
}

void QtBusLoop::toggleTimeout(DBusTimeout* timeout, void* self) {
  QtBusLoop* loop = loopOf(self);
  auto it = loop->timeouts_.find(timeout);
  if (it == loop->timeouts_.end()) return;
  QTimer* timer = it->second;
  // The interval is read again on each toggle before the timer restarts.
  timer->setInterval(dbus_timeout_get_interval(timeout));
  if (dbus_timeout_get_enabled(timeout)) timer->start();
  else timer->stop();
}

void QtBusLoop::dispatchStatusChanged(DBusConnection*, DBusDispatchStatus status, void* self) {
  // Called from inside libdbus: dispatching here would re-enter it.
  if (status == DBUS_DISPATCH_DATA_REMAINS) loopOf(self)->scheduleDispatch();
}

}  // namespace orvelix::clientobj
