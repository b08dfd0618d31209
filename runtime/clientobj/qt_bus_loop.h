// Runs a libdbus connection on the Qt event loop of the thread that creates this: the
// socket through QSocketNotifiers, libdbus's timeouts through QTimers, and a dispatch
// whenever messages wait. No thread of its own, so everything a filter function sees
// happens on that one thread.
//
// libdbus's dispatch is not re-entrant, so filter functions must only take messages
// aside; `afterDispatch` runs once dispatch has returned, outside libdbus, and is where
// the taken messages are handled (it may run a nested event loop).
#pragma once
#include <dbus/dbus.h>

#include <QObject>
#include <functional>
#include <map>

class QSocketNotifier;
class QTimer;

namespace orvelix::clientobj {

class QtBusLoop : public QObject {
 public:
  QtBusLoop(DBusConnection* connection, std::function<void()> afterDispatch);
  ~QtBusLoop() override;

  // Dispatches what waits, then runs afterDispatch.
  void dispatch();

 private:
  struct WatchNotifiers {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };

  static dbus_bool_t addWatch(DBusWatch* watch, void* self);
  static void removeWatch(DBusWatch* watch, void* self);
  static void toggleWatch(DBusWatch* watch, void* self);
  static dbus_bool_t addTimeout(DBusTimeout* timeout, void* self);
  static void removeTimeout(DBusTimeout* timeout, void* self);
  static void toggleTimeout(DBusTimeout* timeout, void* self);
  static void dispatchStatusChanged(DBusConnection* connection, DBusDispatchStatus status, void* self);

  void scheduleDispatch();
  void handleWatch(DBusWatch* watch, unsigned flags);

  DBusConnection* connection_;
  std::function<void()> afterDispatch_;
  std::map<DBusWatch*, WatchNotifiers> watches_;
  std::map<DBusTimeout*, QTimer*> timeouts_;
  bool dispatchScheduled_ = false;
};

}  // namespace orvelix::clientobj
