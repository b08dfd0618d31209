// A second process for the registry tests.
//   registry_child write COUNT PREFIX [GO]  writes COUNT distinct values into the user's
//                                       store, once the file GO exists (so that all
//                                       writers start together); exit 0 when every write
//                                       succeeded
//   registry_child hold-lock DB MODE    takes the store's write lock (MODE "transaction")
//                                       or the whole file (MODE "exclusive"), prints
//                                       "locked" and holds it until killed
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry.h"

namespace {

using orvelix::platform::Hive;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;

bool waitForFile(const std::string& path) {
  for (int i = 0; i < 30000; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    usleep(1000);
  }
  return false;
}

int write(int count, const std::string& prefix, const std::string& goFile) {
  if (!goFile.empty() && !waitForFile(goFile)) return 1;
  Registry registry;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + "-" + std::to_string(i);
    if (registry.setValue(Hive::CurrentUser, "Software\\Brindell\\Stress", name, "data " + name) !=
        RegStatus::Ok) {
      ++failures;
      std::fprintf(stderr, "write %s failed: %s\n", name.c_str(), registry.lastError().c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}

int holdLock(const std::string& dbPath, const std::string& mode) {
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) return 1;
  if (mode == "exclusive" && sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return 1;
  const char* sql =
      "BEGIN EXCLUSIVE;"
      "INSERT INTO reg_values(hive, key, name, data) VALUES(0, 'Software', 'HeldByLock', 'x');";
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::printf("failed %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && (argc == 4 || argc == 5)) return write(std::atoi(argv[2]), argv[3], argc == 5 ? argv[4] : "");
  if (mode == "hold-lock" && argc == 4) return holdLock(argv[2], argv[3]);
  std::fprintf(stderr, "usage: registry_child write COUNT PREFIX [GO] | hold-lock DB MODE\n");
  return 2;
}
