/*
 * Starts a session dbus-daemon of the test's own. It writes a config that listens on
 * $XDG_RUNTIME_DIR/bus and reads services from $XDG_DATA_HOME/dbus-1/services, points
 * DBUS_SESSION_BUS_ADDRESS at that socket, and keeps the address the daemon prints as the sign
 * that it runs. The destructor stops the daemon and puts the variable back as it was, or removes
 * it if it was unset.
 */
#include "testing/private_bus.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orvelix::testing {
namespace {

// An unset variable and an empty one both give the fallback.
std::string envOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

}  // namespace

PrivateBus::PrivateBus() {
  // Saved before the setenv below so the destructor can restore it; a variable that is set but
  // empty is restored as empty.
  hadAddress_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
  if (hadAddress_) savedAddress_ = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string runtime = envOr("XDG_RUNTIME_DIR", "");
  const std::string data = envOr("XDG_DATA_HOME", "");
  // Without both folders no daemon starts, and ok() stays false.
  if (runtime.empty() || data.empty()) return;  // only inside a ScopedUserState
  const std::string services = data + "/dbus-1/services";
  std::filesystem::create_directories(services);
  const std::string socket = runtime + "/bus";
  const std::string config = runtime + "/bus.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <keep_umask/>\n"
         "  <listen>unix:path=" << socket << "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <servicedir>" << services << "</servicedir>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";

  // Set before the daemon starts, so the programs it starts inherit it too.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
  // Cleared so that children see only the private bus's address.
  unsetenv("DBUS_STARTER_ADDRESS");
  unsetenv("DBUS_STARTER_BUS_TYPE");

  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{ORVELIX_DBUS_DAEMON, "--config-file=" + config, "--nofork",
                               "--nopidfile", "--print-address=1"},
      true);
  std::string printed;
  // Only a line beginning with "unix:" that arrives within 30 seconds counts; otherwise address_
  // stays empty and ok() is false.
  if (daemon_->started() && daemon_->readLine(printed, std::chrono::seconds(30)) &&
      printed.rfind("unix:", 0) == 0) {
    address_ = printed;
  }
}

PrivateBus::~PrivateBus() {
  stop();
  if (hadAddress_) setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void PrivateBus::stop() {
  if (!daemon_ || !daemon_->started()) return;
  daemon_->signal(SIGTERM);
  // A daemon that has not ended within 5 seconds of SIGTERM gets SIGKILL and another 5 seconds.
  if (daemon_->wait(std::chrono::seconds(5)) < 0) {
    daemon_->signal(SIGKILL);
    daemon_->wait(std::chrono::seconds(5));
  }
  // With the daemon gone, later stop() calls and the destructor return at once.
  daemon_.reset();
}

}  // namespace orvelix::testing
