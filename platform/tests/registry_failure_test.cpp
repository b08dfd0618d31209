// A store that cannot be used makes every call fail cleanly, touches nothing it should
// not, and recovers once the obstacle is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/registry.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

namespace fs = std::filesystem;
constexpr Hive CU = Hive::CurrentUser;

// Reads the whole file in binary mode, so zero bytes and line endings compare exactly with what
// writeFile stored; a file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Creates the parent folders first, so a path whose folder does not exist yet can still be
// written.
void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Every kind of call; each must report Failed.
void expectEveryCallFails(Registry& registry) {
  // All calls go to one object in sequence, so each must fail on its own and not only the first;
  // lastError is checked last, so it only has to hold the reason from the final call.
  std::string name, data;
  EXPECT_EQ(registry.setValue(CU, "Software\\X", "n", "d"), RegStatus::Failed);
  EXPECT_EQ(registry.getValue(CU, "Software\\X", "n", data), RegStatus::Failed);
  EXPECT_EQ(registry.createKey(CU, "Software\\X"), RegStatus::Failed);
  EXPECT_EQ(registry.keyExists(CU, "Software"), RegStatus::Failed);
  EXPECT_EQ(registry.deleteKey(CU, "Software"), RegStatus::Failed);
  EXPECT_EQ(registry.deleteValue(CU, "Software", "n"), RegStatus::Failed);
  EXPECT_EQ(registry.enumSubkey(CU, "", 0, name), RegStatus::Failed);
  EXPECT_EQ(registry.enumValue(CU, "", 0, name, data), RegStatus::Failed);
  EXPECT_FALSE(registry.lastError().empty());
}

TEST(ACorruptStore, FailsEveryCallAndLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::string content;
  };
  std::string garbage;
  // Builds 8192 bytes from a fixed formula, so every run writes the same content.
  for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919) % 251);
  const Case cases[] = {
      {"garbage bytes", garbage},
      {"zeros", std::string(8192, '\0')},
      {"a text file", "MaxStep=1000\nSpeed=5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh user state for each case, so a file left by one case never reaches the next.
    testing::ScopedUserState state;
    writeFile(Registry::defaultPath(), c.content);
    {
      // The registry lives in its own scope, so it is destroyed before the file is compared and
      // anything written on close would show up in the comparison.
      Registry registry;
      expectEveryCallFails(registry);
    }
    // A byte-for-byte match shows the store neither rebuilt, truncated nor appended to the
    // unusable file.
    EXPECT_EQ(readFile(Registry::defaultPath()), c.content);
  }
}

TEST(AnUnwritableStoreLocation, FailsEveryCallWithAReason) {
  struct Case {
    const char* what;
    std::function<void(const std::string& configHome)> arrange;
    // True when the obstacle is only permission bits, which root ignores.
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"config home is a file", [](const std::string& home) {
         // The config home becomes a regular file, so no folder for the store can be created under
         // it.
         fs::remove_all(home);
         writeFile(home, "not a folder");
       }, false},
      {"store path is a folder", [](const std::string& home) {
         // A folder sits at the very path the store would open as its file.
         fs::create_directories(home + "/orvelix/registry.db");
       }, false},
      {"config home is read-only", [](const std::string& home) {
         // Read and search only: the folder exists, but nothing can be created in it.
         fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root writes through permission bits
    testing::ScopedUserState state;
    // The arrangements build their obstacles under this folder, so it is read only after the
    // scoped state has set it up.
    const std::string home = getenv("XDG_CONFIG_HOME");
    c.arrange(home);
    Registry registry;
    expectEveryCallFails(registry);
    std::error_code ignored;
    // Restores write permission through an error_code so this never throws, even in cases where no
    // permissions were changed, and the folder can be cleaned up afterwards.
    fs::permissions(home, fs::perms::owner_all, ignored);
  }
}

// The same object fails first and then succeeds, so a failed open is not remembered: the next call
// tries to open the store again.
TEST(AStoreThatFailedToOpen, WorksOnceTheLocationIsUsable) {
  testing::ScopedUserState state;
  const std::string home = getenv("XDG_CONFIG_HOME");
  fs::remove_all(home);
  writeFile(home, "not a folder");
  Registry registry;
  EXPECT_EQ(registry.setValue(CU, "Software\\X", "n", "d"), RegStatus::Failed);
  // With the file gone the location no longer exists at all; the successful write shows the store
  // creates the missing folders itself.
  fs::remove(home);
  EXPECT_EQ(registry.setValue(CU, "Software\\X", "n", "d"), RegStatus::Ok);
}

TEST(ALockedStore, FailsWritesAfterTheBusyTimeOutAndServesThemAgainOnceFreed) {
  for (const char* mode : {"transaction", "exclusive"}) {
    SCOPED_TRACE(mode);
    testing::ScopedUserState state;
    {
      // Stores a value before the lock is taken; the scope closes this registry so only the holder
      // has the file open while it locks.
      Registry registry;
      ASSERT_EQ(registry.setValue(CU, "Software\\X", "before", "kept"), RegStatus::Ok);
    }
    testing::ChildProcess holder({testing::testBinPath("registry_child"), "hold-lock", Registry::defaultPath(), mode},
                                 true);
    std::string line;
    // The holder prints "locked" only after its exclusive transaction has begun, so reading that
    // line orders everything below after the lock.
    ASSERT_TRUE(holder.readLine(line));
    ASSERT_EQ(line, "locked");

    Registry registry;
    // The holder never releases until killed, so the write must give up; 200 ms keeps that wait
    // short.
    registry.setBusyTimeout(std::chrono::milliseconds(200));
    EXPECT_EQ(registry.setValue(CU, "Software\\X", "during", "lost"), RegStatus::Failed);
    EXPECT_FALSE(registry.lastError().empty());
    std::string data;
    const auto read = registry.getValue(CU, "Software\\X", "before", data);
    // Whether reads are blocked depends on the lock, so either outcome is accepted; a read that
    // succeeds must still see the value committed before the lock.
    EXPECT_TRUE(read == RegStatus::Failed || (read == RegStatus::Ok && data == "kept"));

    // SIGKILL leaves the holder no chance to commit or roll back, so the following write must find
    // the lock released and the half-done transaction discarded.
    holder.signal(SIGKILL);
    holder.wait();
    EXPECT_EQ(registry.setValue(CU, "Software\\X", "after", "stored"), RegStatus::Ok) << registry.lastError();
    // The refused write left nothing behind.
    EXPECT_EQ(registry.getValue(CU, "Software\\X", "during", data), RegStatus::NotFound);
    EXPECT_EQ(registry.getValue(CU, "Software", "HeldByLock", data), RegStatus::NotFound)
        << "the killed holder's transaction must not survive";
    EXPECT_EQ(registry.getValue(CU, "Software\\X", "before", data), RegStatus::Ok);
  }
}

}  // namespace
}  // namespace orvelix::platform
