// The drivers' common frame as clients meet it: a program started by the bus for a
// client, a start-up that fails or ends, the client count, and the registration in the
// ASCOM profile store.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "common/driver/ascom_registration.h"
#include "common/driver/client_count.h"
#include "common/program.h"
#include "runtime/ascom/profile.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/private_bus.h"
#include "testing/prompt_log.h"
#include "testing/testing.h"

namespace {

using namespace orvelix;
namespace ot = orvelix::testing;
using orvelix::clientobj::Client;
using orvelix::clientobj::ClientError;

// Must equal the id that the test program serves, because the activation file maps this id to that
// program.
constexpr const char* kFrameProgId = "OrvelixFrame.Frame";

// Each test registers the test program for activation under kFrameProgId, then starts a private
// bus through which a creation can launch it.
class AFrameProgram : public ::testing::Test {
 protected:
  void startBus(const char* how) {
    // The value chooses how the started program's start-up goes: "run", "end" or "fail".
    setenv("FRAME_START", how, 1);
    std::string why;
    ASSERT_TRUE(clientobj::writeActivationFile(kFrameProgId, ot::testBinPath("driver_frame_example"), why))
        << why;
    bus_ = std::make_unique<ot::PrivateBus>();
    ASSERT_TRUE(bus_->ok());
  }
  // Clears FRAME_START so a later test does not start the program with this test's choice.
  void TearDown() override { unsetenv("FRAME_START"); }

  // prompts_ records the boxes that are shown, so tests can check which ones appeared.
  ot::ScopedUserState state_;
  ot::ScopedPromptLog prompts_;
  std::unique_ptr<ot::PrivateBus> bus_;
};

// Both creations reach one started program, so the count goes to 2 and then to 1, and the process
// ends only after the second release.
TEST_F(AFrameProgram, StartedForClientsEndsWithTheLastObject) {
  startBus("run");
  Client client;
  auto first = client.CreateObject(kFrameProgId);
  auto second = client.CreateObject(kFrameProgId);
  const auto pid = std::get<std::int32_t>(first.get("ProcessId"));
  EXPECT_EQ(std::get<std::int32_t>(first.get("Clients")), 2);
  first.Release();
  EXPECT_EQ(std::get<std::int32_t>(second.get("Clients")), 1);
  // Signal 0 only checks that the pid still exists; it sends nothing.
  EXPECT_EQ(kill(pid, 0), 0) << "ended while a client still held an object";
  second.Release();
  // The program ends some time after the release, so the test polls instead of checking once.
  EXPECT_TRUE(ot::waitUntil([&] { return kill(pid, 0) != 0; }));
}

// A "fail" start-up raises ReportError, and the creation must throw that same error with its code,
// source and description.
TEST_F(AFrameProgram, GivesItsStartUpErrorToTheClientThatStartedIt) {
  startBus("fail");
  Client client;
  try {
    client.CreateObject(kFrameProgId);
    FAIL() << "the creation succeeded";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.code(), 0x80040405u);
    EXPECT_EQ(error.source(), "Orvelix Focuser");
    // The description and its detail arrive joined by a newline.
    EXPECT_EQ(error.description(), "Component or DLL missing\nFailed to load libtkl.so");
  }
  // In a client-started program the error goes to the client, so no box may appear.
  EXPECT_TRUE(prompts_.entries().empty()) << "a client-started program must not show a box";
}

// An "end" start-up shows its box and returns false, so nothing is served and the creation throws.
TEST_F(AFrameProgram, ThatEndsItsStartUpTellsTheUserAndServesNobody) {
  startBus("end");
  Client client;
  EXPECT_THROW(client.CreateObject(kFrameProgId), ClientError);
  // The box may be logged after the creation fails, so the test waits for it.
  EXPECT_TRUE(prompts_.waitFor([](const ot::PromptLogEntry& box) { return box.title == "Attention!"; }));
}

// Runs the same sequence for a client-started program and for one started by hand.
TEST(AClientCount, EndsOnlyAClientStartedProgramAndOnlyWithItsLastObject) {
  for (const bool byClient : {true, false}) {
    common::SetStartedByClient(byClient);
    common::ClientCount count;
    count.objectCreated();
    count.objectCreated();
    EXPECT_FALSE(count.objectReleased());
    // Client-started: the second release finds a count of 1 and reports the last object. Started
    // by hand, nothing was counted, so neither release reports it.
    EXPECT_EQ(count.objectReleased(), byClient);
    // The last release does not lower the count, so a client-started count stays at 1.
    EXPECT_EQ(count.count(), byClient ? 1 : 0);
  }
  // Restores the process-wide flag for the tests that follow.
  common::SetStartedByClient(false);
}

// Three cases in one user state: a registration that succeeds, a key that is refused, and a store
// that cannot be opened.
TEST(AscomRegistration, RegistersOrTellsWhyNot) {
  ot::ScopedUserState state;
  ot::ScopedPromptLog prompts;
  EXPECT_EQ(common::RegisterWithAscom("Focuser", "OrvelixFocuser.Focuser", "Orvelix Focuser (MAIN port)"),
            common::AscomRegistration::Registered);
  ascom::Profile profile;
  ASSERT_TRUE(profile.setDeviceType("Focuser"));
  // A separate Profile reads the store, which shows that the registration was written.
  EXPECT_EQ(profile.IsRegistered("OrvelixFocuser.Focuser"), true);
  EXPECT_TRUE(prompts.entries().empty());

  // An identifier the store cannot take as a key is refused like a store without rights.
  EXPECT_EQ(common::RegisterWithAscom("Focuser", "Bad\\Id", "x"), common::AscomRegistration::NotAllowed);
  // Exactly one box, because the successful registration showed none.
  ASSERT_EQ(prompts.entries().size(), 1u);
  EXPECT_EQ(prompts.entries()[0].title, "Attention!");
  EXPECT_NE(prompts.entries()[0].text.find("Please relaunch it with admin rights"), std::string::npos);

  // A store that cannot be opened at all: the platform counts as missing.
  const std::string store = std::string(getenv("XDG_CONFIG_HOME")) + "/orvelix/registry.db";
  std::remove(store.c_str());
  // A directory with the store's name makes the store impossible to open, so the device type step
  // fails.
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  EXPECT_EQ(common::RegisterWithAscom("Focuser", "OrvelixFocuser.Focuser", "x"),
            common::AscomRegistration::PlatformMissing);
  // (then the ASCOM web site opens; offscreen nothing can, which its own box says)
  ASSERT_GE(prompts.entries().size(), 2u);
  // The second box holds the install-platform text, shown before the web site is asked to open.
  EXPECT_NE(prompts.entries()[1].text.find("You need to install the ASCOM platform"), std::string::npos);
}

}  // namespace
