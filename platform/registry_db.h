// The stored part of the registry: the SQLite file holding both hives.
//
// Paths given here are normalized (see registry_path.h); the empty path is the hive's
// root, which always exists. Opens lazily and retries on the next call after a failed
// open, so a store that becomes usable later is picked up. Not thread-safe: one object
// per thread.
#pragma once
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvelix::platform {

class RegistryDb {
 public:
  explicit RegistryDb(std::string path);
  ~RegistryDb();
  RegistryDb(const RegistryDb&) = delete;
  RegistryDb& operator=(const RegistryDb&) = delete;

  void setBusyTimeout(std::chrono::milliseconds timeout) { busyTimeout_ = timeout; }
  const std::string& lastError() const { return lastError_; }

  RegStatus keyExists(int hive, const std::string& path);
  RegStatus createKey(int hive, const std::string& path);
  RegStatus deleteKey(int hive, const std::string& path);  // NotFound when nothing was stored
  RegStatus setValue(int hive, const std::string& path, std::string_view name, std::string_view data);
  RegStatus getValue(int hive, const std::string& path, std::string_view name, std::string& data);
  RegStatus deleteValue(int hive, const std::string& path, std::string_view name);

  // Index-based enumeration in the store's order; NotFound for a missing key.
  RegStatus subkeyAt(int hive, const std::string& path, unsigned index, std::string& name);
  RegStatus valueAt(int hive, const std::string& path, unsigned index, std::string& name,
                    std::string& data);
  // Everything at once, for merging with what is not stored.
  RegStatus subkeys(int hive, const std::string& path, std::vector<std::string>& names);
  RegStatus values(int hive, const std::string& path, NamedValues& values);

  class Statement;
  class WriteTransaction;

 private:
  sqlite3* handle();
  bool openAndPrepare();
  bool preparePrivateFile();
  bool createSchema();
  void closeHandle();
  sqlite3_stmt* statement(const char* sql);
  RegStatus fail(const char* what);
  bool creatable(const std::string& path);  // sets lastError_ when not
  RegStatus insertKeyWithParents(int hive, const std::string& path);
  RegStatus existsInOpenDb(int hive, const std::string& path);

  std::string path_;
  std::chrono::milliseconds busyTimeout_{5000};
  sqlite3* db_ = nullptr;
  bool spoilt_ = false;
  std::map<const char*, sqlite3_stmt*> statements_;
  std::string lastError_;
};

}  // namespace orvelix::platform
