// orvelix-call against the example driver program on a private bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/clientobj/client.h"
#include "runtime/tests/clientobj_fixture.h"

namespace orvelix::clientobj {
namespace {

using testing::binPath;
using testing::ChildProcess;

// status stays -1 until the child has been waited on; lines holds stdout split into lines.
struct ToolRun {
  std::vector<std::string> lines;
  int status = -1;
};

// Runs orvelix-call with `args` (and `script` on its standard input when given).
ToolRun runTool(const std::vector<std::string>& args, const std::string& script = "") {
  std::vector<std::string> argv{binPath("orvelix-call")};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess tool(argv, true, true);
  // The script, possibly empty, is written and stdin is closed, so script mode sees the end of
  // input and the tool can exit.
  tool.writeStdin(script);
  tool.closeStdin();
  ToolRun run;
  // Collects lines until readLine returns false, each with a 30-second limit, then reaps the child
  // for its exit status.
  for (std::string line; tool.readLine(line, std::chrono::seconds(30));) run.lines.push_back(line);
  run.status = tool.wait();
  return run;
}

using OrvelixCall = ExampleOnABus;

TEST_F(OrvelixCall, GetsPutsAndCallsInOneShotMode) {
  Client client;
  ClientObject keeper = client.CreateObject(kExampleProgId);  // keeps one program for all runs
  struct Case {
    std::vector<std::string> args;
    std::string printed;
  };
  // Each case is a separate run of the tool. Values put in one run are read back in the next,
  // which relies on keeper holding the same program alive. Combine expects "3,5" to come back as
  // 3.5 and "false" as False.
  const Case cases[] = {
      {{"put", "Value", "-25100"}, "ok"},
      {{"get", "Value"}, "-25100"},
      {{"put", "Names", "3", "Deep red"}, "ok"},
      {{"get", "Names", "3"}, "Deep red"},
      {{"put", "Flag", "True"}, "ok"},
      {{"get", "Flag"}, "True"},
      {{"call", "Combine", "1", "2", "3,5", "false", "a b"}, "1|2|3.5|False|a b"},
      {{"call", "Busy", "0"}, "ok"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{kExampleProgId};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun run = runTool(args);
    // The member name is streamed with the check, so a failure names its case.
    EXPECT_EQ(run.status, 0) << c.args[1];
    EXPECT_EQ(run.lines, std::vector<std::string>{c.printed}) << c.args[1];
  }
}

TEST_F(OrvelixCall, PrintsEveryFailureAsCodeSourceAndDescriptionAndExitsOne) {
  Client client;
  ClientObject keeper = client.CreateObject(kExampleProgId);
  struct Case {
    std::vector<std::string> args;
    std::string printed;
  };
  // The first case has a ProgID with no driver behind it, and its expected text stops before the
  // description, so the description is not checked. The other cases check the tool's own member,
  // count and type messages, and then an error raised by the driver itself.
  const Case cases[] = {
      {{"OrvelixNoSuch.Thing", "get", "Value"}, "error 0x80040154 org.freedesktop.DBus.Error.ServiceUnknown: "},
      {{kExampleProgId, "get", "Nothing"},
       "error 0x80020006 org.freedesktop.DBus.Error.UnknownMethod: Example has no member get_Nothing"},
      {{kExampleProgId, "put", "Value", "12abc"},
       "error 0x80020005 org.freedesktop.DBus.Error.InvalidArgs: put_Value: \"12abc\" is not of type int32"},
      {{kExampleProgId, "get", "Names"},
       "error 0x80020005 org.freedesktop.DBus.Error.InvalidArgs: get_Names takes (int16), given 0 value(s)"},
      {{kExampleProgId, "get", "Names", "9"}, "error 0x800A0009 Example: Subscript out of range"},
  };
  for (const auto& c : cases) {
    ToolRun run = runTool(c.args);
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    // Only a prefix of the first line is compared, so longer descriptions or further lines do not
    // matter.
    EXPECT_EQ(run.lines[0].substr(0, c.printed.size()), c.printed);
  }
}

TEST_F(OrvelixCall, RunsAScriptOnOneObjectAndGoesOnAfterAFailedLine) {
  // The blank and # lines print nothing and frob fails at parsing. Seven lines are expected from
  // six commands because the Fail error's description spans two lines, the second being "second
  // line".
  ToolRun run = runTool({kExampleProgId},
                        "get ObjectCount\n"
                        "\n"
                        "# a comment\n"
                        "frob Value\n"
                        "call Fail\n"
                        "put Names 2 \"Deep \\\"red\\\"\"\n"
                        "get Names 2\n"
                        "get ObjectCount\n");
  EXPECT_EQ(run.status, 1) << "a line failed";
  EXPECT_EQ(run.lines, (std::vector<std::string>{
                           "1",
                           "error 0x80070057 orvelix-call: unknown verb \"frob\" (get, put or call)",
                           "error 0x80040402 Orvelix Example Control: The example is not connected",
                           "second line",
                           "ok",
                           "Deep \"red\"",
                           "1",
                       }));
  // Counting created events shows that the whole script, and the object count it reports, used a
  // single object.
  int created = 0;
  for (const auto& event : events()) created += event == "created";
  EXPECT_EQ(created, 1);
}

TEST_F(OrvelixCall, ShowsItsUsage) {
  ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.lines.empty());
  EXPECT_EQ(help.lines[0].rfind("usage: orvelix-call", 0), 0u);
  // No arguments, an unknown verb, and a get without a member must all exit 2.
  for (const auto& bad : std::vector<std::vector<std::string>>{{}, {kExampleProgId, "frob", "Value"},
                                                               {kExampleProgId, "get"}}) {
    EXPECT_EQ(runTool(bad).status, 2);
  }
  // Checked after all the runs, so none of the bad-usage runs reached object creation.
  EXPECT_FALSE(sawEvent("created")) << "bad usage creates no object";
}

}  // namespace
}  // namespace orvelix::clientobj
