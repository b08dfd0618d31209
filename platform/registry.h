// The registry store: a SQLite file per user holding the HKCU and HKLM hives.
//
// Keys are backslash paths, compared case-insensitively (stored with the case of
// their creation); value names likewise. Values are UTF-8 text kept exactly.
// The empty value name is the key's default value. Every write is one
// transaction (WAL, busy time-out), so several processes writing at once lose
// nothing. No call throws: a missing, corrupt or locked database makes the call
// return RegStatus::Failed. One object must not be used by two threads at once.
//
// Under HKLM\SYSTEM\CurrentControlSet\Enum\USB, reads and enumeration also show,
// read-only, one entry per USB serial device present in sysfs (ttyACM*, ttyUSB*).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelix::platform {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

enum class Hive { CurrentUser, LocalMachine };

enum class RegStatus {
  Ok,
  NotFound,     // key or value missing
  NoMoreItems,  // enumeration index past the end
  Failed,       // database unusable, locked too long, write refused, read-only entry
};

struct RootedKey {
  Hive hive;
  std::string path;  // without the hive prefix and without leading/trailing backslashes
};

// "HKCU\a\b", "HKEY_CURRENT_USER\a\b", "HKLM\..." or "HKEY_LOCAL_MACHINE\..." (hive
// name case-insensitive); a bare hive name gives an empty path. nullopt for anything else.
std::optional<RootedKey> parseRootedKey(std::string_view text);

class Registry {
 public:
  // The store file of this user: $XDG_CONFIG_HOME/orvelix/registry.db; empty when
  // there is no config home (every call then fails with a reason).
  static std::string defaultPath();
  // The sysfs root scanned for USB serial devices: $ORVELIX_SYSFS_ROOT or /sys.
  static std::string defaultSysfsRoot();

  // Opens lazily: construction never fails; the first call that needs the file opens
  // (and creates) it, and reports Failed if that is impossible.
  explicit Registry(std::string dbPath = defaultPath(), std::string sysfsRoot = defaultSysfsRoot());
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Creating a key (also by setting a value) fails for a path deeper or longer than
  // regpath::kMaxKeyDepth / kMaxKeyLength (registry_path.h).
  RegStatus createKey(Hive hive, std::string_view key);                 // with parents
  RegStatus keyExists(Hive hive, std::string_view key);                 // Ok or NotFound
  RegStatus deleteKey(Hive hive, std::string_view key);                 // with all subkeys and values
  RegStatus setValue(Hive hive, std::string_view key, std::string_view name,
                     std::string_view data);                            // creates the key
  RegStatus getValue(Hive hive, std::string_view key, std::string_view name, std::string& data);
  RegStatus deleteValue(Hive hive, std::string_view key, std::string_view name);

  // Enumeration by index from 0, in a stable order (case-insensitive name order),
  // until NoMoreItems. NotFound when the key itself does not exist.
  RegStatus enumSubkey(Hive hive, std::string_view key, unsigned index, std::string& name);
  RegStatus enumValue(Hive hive, std::string_view key, unsigned index, std::string& name,
                      std::string& data);
  // The same lists whole, in the same order: one query instead of one per index,
  // for walking keys with many subkeys. NotFound when the key does not exist.
  RegStatus subkeys(Hive hive, std::string_view key, std::vector<std::string>& names);
  RegStatus values(Hive hive, std::string_view key, NamedValues& values);

  // How long a write waits for another process's write to finish before it reports
  // Failed (default 5 s).
  void setBusyTimeout(std::chrono::milliseconds timeout);
  // Why the last Failed happened, in words for a person ("…: file is not a database").
  std::string lastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvelix::platform
