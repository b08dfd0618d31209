// The example driver program served over a private bus, driven through the C++ client
// and orvelix-call: activation and lifetime, typed members, errors, modal calls.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process.h"
#include "runtime/clientobj/client.h"
#include "runtime/tests/clientobj_fixture.h"

namespace orvelix::clientobj {
namespace {

using testing::binPath;
using testing::ChildProcess;
using testing::waitUntil;

// std::get throws std::bad_variant_access when the Value holds any other alternative, so every use
// also checks that the member answered with an int32.
std::int32_t asInt(const Value& value) { return std::get<std::int32_t>(value); }

// Reads the whole file through its stream buffer; a file that cannot be opened yields an empty
// string.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Objects served by one process report the same ProcessId, which is how the tests tell shared and
// separate servers apart.
pid_t processOf(ClientObject& object) { return asInt(object.get("ProcessId")); }

// Polls platform::pidAlive for up to 20 seconds, so a program given time to notice a release or a
// lost bus still counts as ended.
bool ended(pid_t pid) {
  return waitUntil([pid] { return !platform::pidAlive(pid); }, std::chrono::seconds(20));
}

// Runs `call` expecting a ClientError; returns it.
template <typename F>
ClientError errorOf(F call) {
  // Any exception other than ClientError passes straight out and fails the test; falling past the
  // try block means the call returned normally.
  try {
    call();
  } catch (const ClientError& error) {
    return error;
  }
  // The placeholder error carries code 0 and empty texts, so the caller's own checks still run and
  // fail visibly after this failure is added.
  ADD_FAILURE() << "no error was raised";
  return ClientError(0, "", "");
}

using ClientObjects = ExampleOnABus;

// No program is running yet, so the bus must start it from the activation file the fixture wrote;
// its "started by client" event must be the first line of the event file, and the count is 1
// because only this object exists.
TEST_F(ClientObjects, StartTheProgramByActivationAndAnswerItsFirstCall) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  EXPECT_TRUE(std::get<bool>(example.get("StartedByClient")));
  EXPECT_EQ(indexOfEvent("started by client"), 0);
  EXPECT_EQ(asInt(example.get("ObjectCount")), 1);
}

// Two clients, one process: a value put through one object is read through the other, releasing
// the first drops the count to 1 and leaves the process alive, and only releasing the last object
// ends it.
TEST_F(ClientObjects, AreSharedByTwoClientsInOneProcessThatEndsAfterBothReleased) {
  Client first, second;
  ClientObject a = first.CreateObject(kExampleProgId);
  ClientObject b = second.CreateObject(kExampleProgId);
  const pid_t pid = processOf(a);
  EXPECT_EQ(processOf(b), pid);
  a.put("Value", std::int32_t{7});
  EXPECT_EQ(asInt(b.get("Value")), 7) << "all objects see the one state of the program";

  a.Release();
  EXPECT_EQ(asInt(b.get("ObjectCount")), 1);
  EXPECT_TRUE(platform::pidAlive(pid));
  b.Release();
  EXPECT_TRUE(ended(pid));
}

TEST_F(ClientObjects, OfAClientKilledWithSigkillAreReleased) {
  Client client;
  ClientObject kept = client.CreateObject(kExampleProgId);
  // The two trailing flags give the script piped stdin and stdout, so it can be driven line by
  // line; its answer 2 counts the kept object plus its own.
  ChildProcess script({binPath("orvelix-call"), kExampleProgId}, true, true);
  ASSERT_TRUE(script.writeStdin("get ObjectCount\n"));
  std::string line;
  ASSERT_TRUE(script.readLine(line));
  EXPECT_EQ(line, "2");

  // SIGKILL gives the script no chance to release its object, so the count falling back to 1 shows
  // the program noticed the client vanish on its own; waitUntil allows for that delay.
  script.signal(SIGKILL);
  script.wait();
  EXPECT_TRUE(waitUntil([&] { return asInt(kept.get("ObjectCount")) == 1; }));
  const pid_t pid = processOf(kept);
  kept.Release();
  EXPECT_TRUE(ended(pid)) << "the killed client's object must not keep the program alive";
}

TEST_F(ClientObjects, CarryEveryValueTypeAndIndexedProperties) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  // One value of each type goes in and comes back joined by '|', with the bool written "True" and
  // the text unchanged.
  EXPECT_EQ(std::get<std::string>(*example.call("Combine", {std::int16_t{-3}, std::int32_t{70000}, 2.5,
                                                            true, std::string("Español ºC")})),
            "-3|70000|2.5|True|Español ºC");
  // Names is indexed by an int16 argument; index 8 is written and read back.
  example.put("Names", {std::int16_t{8}}, std::string("Deep red"));
  EXPECT_EQ(std::get<std::string>(example.get("Names", {std::int16_t{8}})), "Deep red");
  example.put("Ratio", 0.125);
  EXPECT_EQ(std::get<double>(example.get("Ratio")), 0.125);
  example.put("Flag", true);
  EXPECT_TRUE(std::get<bool>(example.get("Flag")));
  // Busy returns nothing, so call yields an empty optional.
  EXPECT_FALSE(example.call("Busy", {std::int32_t{0}}).has_value());
}

TEST_F(ClientObjects, PassAHandlersErrorWithCodeSourceAndMultiLineDescription) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  // The description keeps its own line feed across the bus.
  ClientError failed = errorOf([&] { example.call("Fail"); });
  EXPECT_EQ(failed.code(), 0x80040402u);
  EXPECT_EQ(failed.source(), "Orvelix Example Control");
  EXPECT_EQ(failed.description(), "The example is not connected\nsecond line");

  ClientError outOfRange = errorOf([&] { example.get("Names", {std::int16_t{9}}); });
  EXPECT_EQ(outOfRange.code(), 0x800A0009u);
  EXPECT_EQ(outOfRange.description(), "Subscript out of range");

  // orvelix-call prints the code, source and first description line on one line, each further line
  // after it, and exits with status 1.
  ChildProcess tool({binPath("orvelix-call"), kExampleProgId, "call", "Fail"}, true);
  std::string first, second;
  ASSERT_TRUE(tool.readLine(first));
  ASSERT_TRUE(tool.readLine(second));
  EXPECT_EQ(first, "error 0x80040402 Orvelix Example Control: The example is not connected");
  EXPECT_EQ(second, "second line");
  EXPECT_EQ(tool.wait(), 1);
}

TEST_F(ClientObjects, RefuseBadInputClearlyAndKeepServing) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  const pid_t pid = processOf(example);
  // Created and released at once, so the "released object" case holds a handle whose object is
  // gone.
  ClientObject released = client.CreateObject(kExampleProgId);
  released.Release();

  // Each case names itself, performs the refused action, and gives the expected code and a piece
  // of text the description must contain.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::uint32_t code;
    std::string says;
  };
  const Case cases[] = {
      {"unknown ProgID", [&] { client.CreateObject("OrvelixNoSuch.Thing"); }, 0x80040154,
       "com.brindell.OrvelixNoSuch.Thing"},
      {"not a ProgID", [&] { client.CreateObject("no such thing"); }, 0x80040154, "not a ProgID"},
      {"unknown member", [&] { example.get("Nothing"); }, 0x80020006, "Example has no member get_Nothing"},
      {"not a member name", [&] { example.call("bad-name"); }, 0x80020006, "bad-name"},
      {"too few arguments", [&] { example.call("Combine"); }, 0x80020005,
       "Combine takes (int16, int32, double, bool, text), not ()"},
      {"wrong value type", [&] { example.put("Value", std::string("7")); }, 0x80020005,
       "put_Value takes (int32), not (text)"},
      {"wrong index type", [&] { example.get("Names", {std::int32_t{1}}); }, 0x80020005,
       "get_Names takes (int16), not (int32)"},
      {"released object", [&] { released.get("Value"); }, 0x80010108, "released"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClientError error = errorOf(c.call);
    EXPECT_EQ(error.code(), c.code);
    // Only a substring is checked, so the descriptions may carry more detail than the case lists.
    EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
  }
  // The same process ID and a count of 1 show the program survived every refusal, and that the
  // released object is no longer counted.
  EXPECT_EQ(processOf(example), pid) << "the program still serves";
  EXPECT_EQ(asInt(example.get("ObjectCount")), 1);
}

TEST_F(ClientObjects, AnswerAModalCallWhenItsWindowClosesWithOtherCallsWaitingBehindIt) {
  Client first, second;
  ClientObject a = first.CreateObject(kExampleProgId);
  ClientObject b = second.CreateObject(kExampleProgId);
  std::atomic<bool> modalDone{false}, getDone{false};
  bool accepted = false;
  // Modal blocks until the file named by EXAMPLE_DIALOG_CLOSE appears, so it runs on its own
  // thread.
  std::thread modal([&] {
    accepted = std::get<bool>(*a.call("Modal"));
    modalDone = true;
  });
  ASSERT_TRUE(waitUntil([&] { return sawEvent("modal-open"); }));
  // The second client's get starts only after the window is open, so it must queue behind the
  // modal call.
  std::thread get([&] {
    b.get("Value");
    getDone = true;
  });
  // The result is stored and asserted only after both joins: an assertion returning early would
  // destroy joinable threads, and std::thread's destructor then calls std::terminate.
  const bool waited = waitUntil([&] { return sawEvent("waiting 1"); });
  EXPECT_FALSE(modalDone);
  EXPECT_FALSE(getDone) << "a call must not run inside another call's modal window";
  closeDialog();
  modal.join();
  get.join();
  ASSERT_TRUE(waited);
  EXPECT_TRUE(accepted);
  // get_Value must be logged after modal-closed, so the queued call ran only once the window had
  // closed.
  EXPECT_LT(indexOfEvent("modal-closed"), indexOfEvent("get_Value"));
}

TEST_F(ClientObjects, NeverRunACallDuringATimerTick) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  const std::int32_t ticksBefore = asInt(example.get("Ticks"));
  // Twenty Busy calls of 5 keep the program occupied long enough that its timer must tick in
  // between; Overlaps counts a call and a tick running at once.
  for (int i = 0; i < 20; ++i) example.call("Busy", {std::int32_t{5}});
  EXPECT_TRUE(waitUntil([&] { return asInt(example.get("Ticks")) > ticksBefore; }));
  EXPECT_EQ(asInt(example.get("Overlaps")), 0);
}

TEST_F(ClientObjects, EndWithAProgramStartedByAClientWhenTheBusIsLost) {
  Client client;
  ClientObject example = client.CreateObject(kExampleProgId);
  const pid_t pid = processOf(example);
  // Stopping the private bus must also end a program that the bus activated.
  bus_->stop();
  EXPECT_TRUE(ended(pid));
}

TEST_F(ClientObjects, AreServedByAProgramStartedByHandThatRewritesItsActivationFileAndOutlivesThem) {
  // A stale activation file is written first, so the comparison below shows the program rewrote
  // it.
  std::ofstream(activationFilePath(kExampleProgId)) << "stale\n";
  // Started with no arguments, not through the bus; "serving" marks when it is ready.
  ChildProcess byHand({examplePath()});
  ASSERT_TRUE(waitUntil([&] { return sawEvent("serving"); }));
  EXPECT_EQ(fileText(activationFilePath(kExampleProgId)),
            activationFileText(kExampleProgId, examplePath()));
  Client client;
  // Each round's object leaves scope before the next is created, and both rounds must be served by
  // the hand-started process, which no client caused to start.
  for (int round = 0; round < 2; ++round) {
    ClientObject example = client.CreateObject(kExampleProgId);
    EXPECT_FALSE(std::get<bool>(example.get("StartedByClient")));
    EXPECT_EQ(processOf(example), byHand.pid()) << "round " << round;
  }
  EXPECT_EQ(indexOfEvent("started by client"), -1);
}

TEST_F(ClientObjects, EndAProgramStartedForAClientThatLeftBeforeCreatingAnything) {
  // -Embedding makes the program act as if the bus had started it; with no object ever created it
  // must exit with status 0 and log "unused".
  ChildProcess orphan({examplePath(), "-Embedding"});
  EXPECT_EQ(orphan.wait(std::chrono::seconds(20)), 0);
  EXPECT_TRUE(sawEvent("unused"));
}

class AFailingStartUp : public ExampleOnABus {
 protected:
  void SetUp() override {
    // Set before startBus so the program the bus starts inherits it; the base TearDown removes it
    // again.
    setenv("EXAMPLE_FAIL_STARTUP", "1", 1);
    startBus();
  }
};

TEST_F(AFailingStartUp, ReachesTheClientWhoseCreationStartedTheProgram) {
  Client client;
  ClientError error = errorOf([&] { client.CreateObject(kExampleProgId); });
  EXPECT_EQ(error.code(), 0x80040405u);
  EXPECT_EQ(error.source(), "Orvelix Example");
  EXPECT_EQ(error.description(), "Component or DLL missing\nFailed to load libtkl.so");
  // The first event ends with a blank and the program's process ID, parsed from after the last
  // blank; that process must end after reporting its failed start.
  const std::string started = events().at(0);
  const pid_t pid = std::stoi(started.substr(started.rfind(' ') + 1));
  EXPECT_TRUE(ended(pid));
}

}  // namespace
}  // namespace orvelix::clientobj
