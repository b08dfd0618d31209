// Several processes writing into one store at once lose nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

TEST(SevenWriterProcesses, LoseNoneOfTheirSevenThousandValues) {
  testing::ScopedUserState state;
  constexpr int kWriters = 7;
  constexpr int kEach = 1000;
  // All start on one signal, and the store file does not exist yet: the writers also
  // race to create it.
  const std::string go = state.root() + "/go";
  std::vector<testing::ChildProcess> writers;
  writers.reserve(kWriters);
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back(std::vector<std::string>{testing::testBinPath("registry_child"), "write",
                                                  std::to_string(kEach), "w" + std::to_string(w), go});
  std::ofstream(go) << "go";
  for (auto& writer : writers) EXPECT_EQ(writer.wait(std::chrono::seconds(150)), 0);

  Registry registry;
  const char* key = "Software\\Brindell\\Stress";
  std::string name, data;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      const std::string expected = "w" + std::to_string(w) + "-" + std::to_string(i);
      ASSERT_EQ(registry.getValue(Hive::CurrentUser, key, expected, data), RegStatus::Ok) << expected;
      ASSERT_EQ(data, "data " + expected);
    }
  }
  EXPECT_EQ(registry.enumValue(Hive::CurrentUser, key, kWriters * kEach - 1, name, data), RegStatus::Ok);
  EXPECT_EQ(registry.enumValue(Hive::CurrentUser, key, kWriters * kEach, name, data), RegStatus::NoMoreItems);
}

}  // namespace
}  // namespace orvelix::platform
