/*
 * Tests the shared record: its initial bytes and file mode, sharing it between processes, a fresh
 * start once every user is gone, and no lost updates when users start together. Users are
 * io_record_user processes. Each maps the record, changes one word, prints "ready <1 if it
 * initialised>" and waits to be killed. Byte checks read the backing file at defaultPath directly,
 * so they test the on-disk layout and not the struct's field names.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/shared_record.h"
#include "testing/testing.h"

using namespace orvelix::platform;
using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedUserState;
using orvelix::testing::testBinPath;

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// memcpy because an offset into a std::string need not be aligned for int32_t or double. Values
// are read in host byte order.
int32_t intAt(const std::string& bytes, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

double doubleAt(const std::string& bytes, std::size_t offset) {
  double v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// These byte offsets match the record fields used below: language starts at 9 and commUp at 0.
constexpr std::size_t kLanguage = 0x1C;
constexpr std::size_t kCommUp = 0x04;
constexpr std::size_t kSubLinkCount = 0x08;

// A user process that changed `offset` to `value` (or added it) and now waits.
struct RecordUser {
  RecordUser(const char* verb, std::size_t offset, int value)
      : child({testBinPath("io_record_user"), verb, std::to_string(offset), std::to_string(value)},
              true) {}
  // Reads one line from the child. It fails if the child printed something else or its output
  // ended. "ready 1" means this child initialised the record.
  bool ready(bool* initialised = nullptr) {
    std::string line;
    if (!child.readLine(line) || line.rfind("ready ", 0) != 0) return false;
    if (initialised) *initialised = line == "ready 1";
    return true;
  }
  // SIGKILL leaves the child no chance to run any cleanup, so only process death drops its
  // mapping. wait reaps it before the next step.
  void killHard() {
    child.signal(SIGKILL);
    child.wait();
  }
  ChildProcess child;
};

}  // namespace

TEST(TheSharedRecord, StartsWithTheInitialValueAtEveryOffset) {
  ScopedUserState state;
  auto mapping = SharedRecordMapping::open();
  ASSERT_TRUE(mapping);
  EXPECT_TRUE(mapping->initialisedByUs());
  const std::string path = SharedRecordMapping::defaultPath();
  const std::string bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), sizeof(SharedImage));

  struct IntField { std::size_t offset; int32_t value; };
  // The int rows cover every word from 0x00 to 0x57 plus the trailer words from 0x88. The double
  // rows fill 0x58 to 0x87 at 8 bytes each.
  const IntField ints[] = {
      {0x00, 0},  {0x04, 0},  {0x08, 0},  {0x0C, 0},  {0x10, 0},  {0x14, -1},
      {0x18, 0},  {0x1C, 9},  {0x20, -1}, {0x24, -1},
      {0x28, 0},  {0x2C, 0},  {0x30, 0},  {0x34, 0},
      {0x38, -1}, {0x3C, -1}, {0x40, -1}, {0x44, -1},
      {0x48, -1}, {0x4C, -1}, {0x50, -1}, {0x54, -1},
      {0x88, kTrailerMagic}, {0x8C, 0}, {0x90, 0},
  };
  for (const auto& f : ints) EXPECT_EQ(intAt(bytes, f.offset), f.value) << "offset " << f.offset;
  struct DoubleField { std::size_t offset; double value; };
  const DoubleField doubles[] = {{0x58, 0.0}, {0x60, 0.0}, {0x68, -1.0},
                                 {0x70, 0.0}, {0x78, 0.0}, {0x80, -1.0}};
  for (const auto& f : doubles) EXPECT_EQ(doubleAt(bytes, f.offset), f.value) << "offset " << f.offset;

  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The first user initialises and sets language. Our open then joins without initialising. After
// that user is killed, our still-open mapping must keep a third open from re-initialising, so both
// changes survive.
TEST(TheSharedRecord, IsSharedAndKeptWhileAnyUserLives) {
  ScopedUserState state;
  RecordUser first("set", kLanguage, 3082);
  bool initialised = false;
  ASSERT_TRUE(first.ready(&initialised));
  EXPECT_TRUE(initialised);

  auto mine = SharedRecordMapping::open();
  ASSERT_TRUE(mine);
  EXPECT_FALSE(mine->initialisedByUs());
  EXPECT_EQ(loadWord(mine->record().language), 3082);

  storeWord(mine->record().commUp, 1);
  first.killHard();
  auto second = SharedRecordMapping::open();  // our first mapping still uses the record
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->initialisedByUs());
  EXPECT_EQ(loadWord(second->record().language), 3082);
  EXPECT_EQ(loadWord(second->record().commUp), 1);
}

// Both users are killed while the file still holds their changes. The next open must initialise
// again, and the whole image must equal initialSharedImage.
TEST(TheSharedRecord, StartsFreshAfterEveryUserWasKilled) {
  ScopedUserState state;
  {
    RecordUser a("set", kLanguage, 3082);
    ASSERT_TRUE(a.ready());
    RecordUser b("set", kCommUp, 1);
    ASSERT_TRUE(b.ready());
    const std::string changed = fileBytes(SharedRecordMapping::defaultPath());
    ASSERT_EQ(intAt(changed, kLanguage), 3082);
    ASSERT_EQ(intAt(changed, kCommUp), 1);
    a.killHard();
    b.killHard();
  }
  auto mapping = SharedRecordMapping::open();
  ASSERT_TRUE(mapping);
  EXPECT_TRUE(mapping->initialisedByUs());
  EXPECT_EQ(loadWord(mapping->record().language), 9);
  EXPECT_EQ(loadWord(mapping->record().commUp), 0);
  const SharedImage initial = initialSharedImage();
  EXPECT_EQ(std::memcmp(mapping->image(), &initial, sizeof initial), 0);
}

TEST(TheSharedRecord, KeepsEveryChangeWhenManyUsersStartTogether) {
  ScopedUserState state;
  constexpr int kUsers = 8;
  std::vector<std::unique_ptr<RecordUser>> users;
  // Each user uses addWord, so eight concurrent increments of 1 must total exactly 8.
  for (int i = 0; i < kUsers; ++i) users.push_back(std::make_unique<RecordUser>("add", kSubLinkCount, 1));
  int initialisers = 0;
  for (auto& user : users) {
    bool initialised = false;
    ASSERT_TRUE(user->ready(&initialised));
    initialisers += initialised ? 1 : 0;
  }
  // More than one may initialise (while the first converts its lock), but never
  // after anyone changed the record: a late re-initialisation would wipe counts.
  EXPECT_GE(initialisers, 1);
  // All users are still alive here, because the vector keeps them until the test ends.
  EXPECT_EQ(intAt(fileBytes(SharedRecordMapping::defaultPath()), kSubLinkCount), kUsers);
}
