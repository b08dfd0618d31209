// Per-user state as another local user meets it: the folders and files we keep must be
// ours and closed to others, and whatever that user plants is refused, not used.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shared_record.h"
#include "testing/other_user.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

namespace fs = std::filesystem;
using testing::OtherUser;
using testing::ScopedEnv;
using testing::ScopedUserState;
using testing::SharedFolder;

// Skips the test with the quoted reason whenever OtherUser cannot run code as the second user.
#define SKIP_UNLESS_OTHER_USER_AVAILABLE() \
  if (!OtherUser::available()) GTEST_SKIP() << "only root can play another user"

// lstat, so a symbolic link reports its own mode, not its target's. It returns 0 on failure, so a
// missing path never matches an expected mode. Masking with 07777 keeps the setuid, setgid and
// sticky bits, so any of them set makes an exact comparison fail.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A shared record as another hand would write it: their language, and a transaction
// lock "held" by init, which never dies. The descriptor is left open (-1 on failure).
int writeRecord(const std::string& path) {
  // Language 3082 tells this record apart from a fresh one (9). Lock holder pid 1 belongs to init,
  // which never exits, so the lock never looks abandoned.
  SharedImage image = initialSharedImage();
  image.record.language = 3082;
  image.trailer.lockPid = 1;
  // fchmod sets 0666 again after creation, because the umask could narrow the mode given to open.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (::write(fd, &image, sizeof image) != static_cast<ssize_t>(sizeof image) || fchmod(fd, 0666) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A failed ASSERT here returns only from this helper, and gtest records the failure.
void writeRecordFile(const std::string& path) {
  const int fd = writeRecord(path);
  ASSERT_GE(fd, 0) << path;
  ::close(fd);
}

TEST(AUserWithoutHome, KeepsItsStateBelowItsHomeFromThePasswordDatabase) {
  SKIP_UNLESS_OTHER_USER_AVAILABLE();
  // The other user's home is /nonexistent; its state must be sought there, never in /tmp.
  EXPECT_TRUE(OtherUser::run([] {
    // With every variable gone, the paths must come from the home in the password database.
    // setValue must fail there rather than fall back elsewhere.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) unsetenv(var);
    Registry registry;
    return configHome() == "/nonexistent/.config" && stateHome() == "/nonexistent/.local/state" &&
           dataHome() == "/nonexistent/.local/share" &&
           Registry::defaultPath() == "/nonexistent/.config/orvelix/registry.db" &&
           registry.setValue(Hive::CurrentUser, "Software\\X", "n", "d") == RegStatus::Failed;
  }));
}

TEST(AConfigFolderOfAnotherUser, GetsNoStoreOfOurs) {
  SKIP_UNLESS_OTHER_USER_AVAILABLE();
  ScopedUserState state;
  SharedFolder shared;
  const std::string planted = shared.path() + "/orvelix";
  // The second user creates a world-writable "orvelix" folder, and XDG_CONFIG_HOME is then pointed
  // at its parent. The store must refuse it, name the folder in lastError, and write nothing into
  // it.
  ASSERT_TRUE(OtherUser::run([&] { return mkdir(planted.c_str(), 0777) == 0 && chmod(planted.c_str(), 0777) == 0; }));
  setenv("XDG_CONFIG_HOME", shared.path().c_str(), 1);

  Registry registry;
  EXPECT_EQ(registry.setValue(Hive::CurrentUser, "Software\\X", "Secret", "d"), RegStatus::Failed);
  EXPECT_NE(registry.lastError().find(planted), std::string::npos) << registry.lastError();
  EXPECT_TRUE(fs::is_empty(planted));
}

TEST(ARuntimeFolderOfAnotherUser, IsNotUsedAndItsRecordNeverMapped) {
  SKIP_UNLESS_OTHER_USER_AVAILABLE();
  ScopedUserState state;
  SharedFolder shared;
  const std::string folder = shared.path() + "/orvelix";
  const std::string record = folder + "/tklshared";
  // The record stays open and share-locked, so that we could not re-initialise it.
  OtherUser attacker([&] {
    if (mkdir(folder.c_str(), 0777) != 0 || chmod(folder.c_str(), 0777) != 0) return false;
    const int fd = writeRecord(record);
    // The descriptor is deliberately left open, so the shared lock lasts as long as the second
    // user's process.
    return fd >= 0 && flock(fd, LOCK_SH) == 0;
  });
  ASSERT_TRUE(attacker.ok());
  setenv("XDG_RUNTIME_DIR", shared.path().c_str(), 1);

  // Refusing the runtime folder also leaves defaultPath empty. An explicit open of the planted
  // record must fail as well.
  EXPECT_EQ(orvelixRuntimeDir(), "");
  EXPECT_EQ(SharedRecordMapping::defaultPath(), "");
  EXPECT_EQ(SharedRecordMapping::open(record), nullptr) << "their record, their language and lock holder";
}

TEST(ARuntimeFolder, IsUsedOnlyWhenItIsAPrivateFolderOfOurs) {
  struct Case {
    const char* what;
    void (*arrange)(const std::string& folder, const std::string& elsewhere);
    bool needsOtherUser;
  };
  const Case cases[] = {
      {"others may enter it", [](const std::string& folder, const std::string&) {
         ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
         // Mode 0755 lets group and others enter the folder, so it is not private.
         ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
       }, false},
      {"a link to a private folder of ours", [](const std::string& folder, const std::string& elsewhere) {
         ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
         // The link's target is ours and private, yet the link itself is refused.
         ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
       }, false},
      {"another user's", [](const std::string& folder, const std::string&) {
         ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
         // chown to another uid needs root, which is why this case is marked as needing the other
         // user.
         ASSERT_EQ(chown(folder.c_str(), OtherUser::kUid, OtherUser::kGid), 0);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // continue instead of GTEST_SKIP, so the remaining cases still run.
    if (c.needsOtherUser && !OtherUser::available()) continue;
    ScopedUserState state;
    const std::string runtime = getenv("XDG_RUNTIME_DIR");
    c.arrange(runtime + "/orvelix", state.root() + "/elsewhere");
    EXPECT_EQ(orvelixRuntimeDir(), "");
    EXPECT_EQ(SharedRecordMapping::open(), nullptr);
  }
  // In a fresh state with nothing planted, the folder is created, used, and given mode 0700.
  ScopedUserState state;
  EXPECT_EQ(orvelixRuntimeDir(), std::string(getenv("XDG_RUNTIME_DIR")) + "/orvelix");
  EXPECT_EQ(modeOf(orvelixRuntimeDir()), 0700u);
}

TEST(ARuntimeFolderNotNamed, IsTheLoginManagersOrOneInOurCacheNeverInTmp) {
  ScopedUserState state;
  ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
  const std::string loginFolder = "/run/user/" + std::to_string(getuid());
  // If /run/user/<uid> exists as our private folder, runtimeDir returns it and the cache fallback
  // is never reached.
  if (ownFolder(loginFolder, FolderAccess::Private)) {
    EXPECT_EQ(runtimeDir(), loginFolder);
    GTEST_SKIP() << "the login manager made our runtime folder; the cache fallback is not reached";
  }
  // The fallback is "<XDG_CACHE_HOME>/orvelix-runtime", created with mode 0700, with the "orvelix"
  // folder inside it.
  const std::string fallback = std::string(getenv("XDG_CACHE_HOME")) + "/orvelix-runtime";
  EXPECT_EQ(runtimeDir(), fallback);
  EXPECT_EQ(orvelixRuntimeDir(), fallback + "/orvelix");
  EXPECT_EQ(modeOf(fallback), 0700u);

  if (!OtherUser::available()) return;
  SharedFolder shared;
  const std::string planted = shared.path() + "/orvelix-runtime";
  // A world-writable "orvelix-runtime" planted by the second user in the cache must be refused.
  // The record is not opened, and the folder stays empty.
  ASSERT_TRUE(OtherUser::run([&] { return mkdir(planted.c_str(), 0777) == 0 && chmod(planted.c_str(), 0777) == 0; }));
  ScopedEnv sharedCache("XDG_CACHE_HOME", shared.path());
  EXPECT_EQ(runtimeDir(), "");
  EXPECT_EQ(SharedRecordMapping::open(), nullptr);
  EXPECT_TRUE(fs::is_empty(planted));
}

TEST(ASharedRecordFile, IsMappedOnlyWhenItIsARegularFileOfOursWithOneLink) {
  struct Case {
    const char* what;
    void (*arrange)(const std::string& record, const std::string& ours);
    bool needsOtherUser;
  };
  // The three rejected shapes are a file owned by another user, a hard link (two links to one
  // file), and a symbolic link.
  const Case cases[] = {
      {"another user's", [](const std::string& record, const std::string&) {
         writeRecordFile(record);
         ASSERT_EQ(chown(record.c_str(), OtherUser::kUid, OtherUser::kGid), 0);
       }, true},
      {"a second link to a file of ours", [](const std::string& record, const std::string& ours) {
         ASSERT_EQ(link(ours.c_str(), record.c_str()), 0);
       }, false},
      {"a symbolic link to a file of ours", [](const std::string& record, const std::string& ours) {
         ASSERT_EQ(symlink(ours.c_str(), record.c_str()), 0);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsOtherUser && !OtherUser::available()) continue;
    ScopedUserState state;
    const std::string record = SharedRecordMapping::defaultPath();
    const std::string ours = orvelixRuntimeDir() + "/ours";
    writeRecordFile(ours);
    c.arrange(record, ours);
    // Initialising through a link would rewrite "ours", so its content is compared before and
    // after the open.
    const std::string before = contentOf(ours);
    EXPECT_EQ(SharedRecordMapping::open(record), nullptr);
    EXPECT_EQ(contentOf(ours), before) << "not initialised through the link";
  }
}

TEST(TheRegistryStore, IsPrivateToItsUserWhateverTheUmask) {
  ScopedUserState state;
  // With umask 0 nothing narrows the default modes, so the 0700 and 0600 checks can only pass if
  // the store sets them itself.
  const mode_t oldMask = umask(0);
  {
    Registry registry;
    ASSERT_EQ(registry.setValue(Hive::CurrentUser, "Software\\X", "n", "d"), RegStatus::Ok);
    const std::string db = Registry::defaultPath();
    EXPECT_EQ(modeOf(fs::path(db).parent_path()), 0700u);
    // The side files next to the store must be private too.
    for (const std::string& file : {db, db + "-wal", db + "-shm"}) EXPECT_EQ(modeOf(file), 0600u) << file;
  }
  umask(oldMask);

  // A store left readable by others is made private when next used, its data kept.
  const std::string db = Registry::defaultPath();
  // The store is widened to 0644. The next Registry use must narrow it back to 0600 while keeping
  // the value "d".
  ASSERT_EQ(chmod(db.c_str(), 0644), 0);
  Registry registry;
  std::string data;
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, "Software\\X", "n", data), RegStatus::Ok);
  EXPECT_EQ(data, "d");
  EXPECT_EQ(modeOf(db), 0600u);
}

}  // namespace
}  // namespace orvelix::platform
