// The fatal-error report in each program's variant, and the start-up failure of a
// program whose folder lacks libtkl.so.
#include <gtest/gtest.h>

#include "common/errores.h"
#include "common/program.h"
#include "runtime/clientobj/client_error.h"
#include "testing/prompt_log.h"
#include "testing/testing.h"

namespace orvelix::common {
namespace {

using orvelix::clientobj::ClientError;
using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedPromptLog;

// The two parts of the report joined by a line feed; it is both the text of the combined box and
// the raised description.
constexpr const char* kCombined = "Component or DLL missing\nFailed to load libtkl.so";

TEST(ReportError, ShowsTheProblemBoxOrRaisesAsTheProgramsVariantSays) {
  const struct {
    const char* program;
    const ReportErrorVariant& variant;
    // boxText null: the variant raises a ClientError instead of showing a box; the hub shows the
    // box whether started by a client or not, while the focuser and filter wheel raise when a
    // client started them.
    bool byClient;
    const char* boxText;      // nullptr: raised
    const char* raisedSource;
  } cases[] = {
      {"hub", kHubErrorReport, false, "Failed to load libtkl.so", nullptr},
      {"hub started by a client", kHubErrorReport, true, "Failed to load libtkl.so", nullptr},
      {"focuser", kFocuserErrorReport, false, "Failed to load libtkl.so", nullptr},
      {"focuser started by a client", kFocuserErrorReport, true, nullptr, "Orvelix Focuser"},
      {"filter wheel", kFilterWheelErrorReport, false, kCombined, nullptr},
      {"filter wheel started by a client", kFilterWheelErrorReport, true, nullptr, "Orvelix Filter Wheel"},
      {"pin-by-pin started by a client", kPinDriverErrorReport, true, kCombined, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // A fresh log per case, so the entry count is that case's alone.
    ScopedPromptLog log;
    SetProgramProfile({.errorReport = c.variant});
    SetStartedByClient(c.byClient);
    try {
      // A variant that raises jumps straight to the catch, skipping every check below.
      EXPECT_TRUE(ReportError(kErrComponentMissing, "Component or DLL missing", "Failed to load libtkl.so"));
      // Getting here with a null boxText means the variant returned where it should have raised.
      ASSERT_NE(c.boxText, nullptr) << "returned instead of raising";
      const auto entries = log.entries();
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].title, "Problem");
      EXPECT_EQ(entries[0].text, c.boxText);
      EXPECT_EQ(entries[0].icon, "critical");
      EXPECT_EQ(entries[0].buttons, "OK");
    } catch (const ClientError& error) {
      ASSERT_NE(c.raisedSource, nullptr) << "raised instead of showing the box";
      EXPECT_EQ(error.code(), 0x80040405u);
      EXPECT_EQ(error.source(), c.raisedSource);
      EXPECT_EQ(error.description(), kCombined);
      // A raised error is not also logged as a box.
      EXPECT_TRUE(log.entries().empty());
    }
  }
  // The profile and the started-by-client flag are process-wide; resetting them keeps later tests
  // on the defaults.
  SetProgramProfile({});
  SetStartedByClient(false);
}

// A program in a folder without libtkl.so, started by hand and by a client.
TEST(LoadTklLibrary, ReportsTheLibraryMissingFromTheProgramsFolder) {
  ScopedPromptLog log;
  // The helper binary sits in a folder that holds no libtkl.so, so loading the library fails.
  const std::string program = orvelix::testing::testBinPath("without-tkl/common-start-helper");
  ChildProcess byHand({program, "filterwheel"}, true);
  std::string line;
  ASSERT_TRUE(byHand.readLine(line));
  // The helper prints LoadTklLibrary's result, -1 here, after the box was answered.
  EXPECT_EQ(line, "LoadTklLibrary -1");
  EXPECT_EQ(byHand.wait(), 0);
  const auto entries = log.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].program, "common-start-helper");
  EXPECT_EQ(entries[0].title, "Problem");
  EXPECT_EQ(entries[0].text, kCombined);

  // "-Embedding" starts the helper as a client would; the focuser variant then raises, and the
  // helper prints the code, source and both parts.
  ChildProcess byClient({program, "focuser", "-Embedding"}, true);
  ASSERT_TRUE(byClient.readLine(line));
  EXPECT_EQ(line, "ClientError 80040405 Orvelix Focuser: Component or DLL missing|Failed to load libtkl.so");
  EXPECT_EQ(byClient.wait(), 0);
  // Still one entry: the raised error added no box to the log.
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace orvelix::common
