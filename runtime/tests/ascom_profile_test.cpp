// The ASCOM profile store on the real registry store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "runtime/ascom/profile.h"
#include "testing/testing.h"

namespace orvelix::ascom {
namespace {

using platform::Hive;
using platform::Registry;
using platform::RegStatus;

// Register stores the description as the unnamed value of Software\ASCOM\<device type>
// Drivers\<ProgID> in the local-machine hive, and IsRegistered finds it whatever the letter case.
TEST(AProfile, RegistersADriverUnderItsDeviceTypeWithItsDescription) {
  testing::ScopedUserState state;
  Profile focusers;
  ASSERT_TRUE(focusers.setDeviceType("Focuser"));
  EXPECT_EQ(focusers.IsRegistered("OrvelixFocuser.Focuser"), false);
  ASSERT_TRUE(focusers.Register("OrvelixFocuser.Focuser", "Orvelix Focuser (MAIN port)"));
  EXPECT_EQ(focusers.IsRegistered("orvelixfocuser.focuser"), true) << "keys compare without case";

  Registry registry;
  std::string description;
  ASSERT_EQ(registry.getValue(Hive::LocalMachine, "Software\\ASCOM\\Focuser Drivers\\OrvelixFocuser.Focuser",
                              "", description),
            RegStatus::Ok);
  EXPECT_EQ(description, "Orvelix Focuser (MAIN port)");

  Profile wheels;
  ASSERT_TRUE(wheels.setDeviceType("Carrowin"));
  // A second profile of another type does not see the Focuser entry.
  EXPECT_EQ(wheels.IsRegistered("OrvelixFocuser.Focuser"), false) << "device types keep apart";

  EXPECT_TRUE(focusers.Unregister("OrvelixFocuser.Focuser"));
  EXPECT_EQ(focusers.IsRegistered("OrvelixFocuser.Focuser"), false);
  // Unregister is idempotent: a second call still reports success.
  EXPECT_TRUE(focusers.Unregister("OrvelixFocuser.Focuser")) << "removing what is not there succeeds";
}

TEST(AProfile, ReportsEveryFailureToItsCaller) {
  testing::ScopedUserState state;
  Profile profile;
  EXPECT_FALSE(profile.Register("OrvelixFocuser.Focuser", "x")) << "no device type yet";
  // Without a device type IsRegistered answers nullopt, which is distinct from false (not
  // registered).
  EXPECT_EQ(profile.IsRegistered("OrvelixFocuser.Focuser"), std::nullopt);
  // Device types that are empty or hold a backslash are refused, as is a ProgID with a backslash.
  EXPECT_FALSE(profile.setDeviceType("Focuser\\Drivers"));
  EXPECT_FALSE(profile.setDeviceType(""));
  ASSERT_TRUE(profile.setDeviceType("Focuser"));
  EXPECT_FALSE(profile.Register("Orvelix\\Focuser", "x"));

  // The store becomes unusable: where its file should be, there is a folder.
  std::filesystem::remove(Registry::defaultPath());
  // Replacing the store file with a folder makes every read and write fail.
  std::filesystem::create_directories(Registry::defaultPath());
  // Each call is made before any check, so all four must fail; even a fresh profile cannot set its
  // type once the store is unusable.
  for (const auto& failed : {profile.Register("OrvelixFocuser.Focuser", "Orvelix Focuser (MAIN port)"),
                             profile.Unregister("OrvelixFocuser.Focuser"),
                             profile.IsRegistered("OrvelixFocuser.Focuser").has_value(),
                             Profile().setDeviceType("Focuser")}) {
    EXPECT_FALSE(failed);
  }
  // lastError keeps a message for the caller after a failure.
  EXPECT_FALSE(profile.lastError().empty());
}

}  // namespace
}  // namespace orvelix::ascom
