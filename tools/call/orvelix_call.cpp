// orvelix-call: creates a driver's object by ProgID and calls it, from the command line
// or from a script on standard input (one object for the whole script).
//
// Exit status: 0 done; 1 a call failed (in script mode: any line failed, or the object
// could not be created); 2 bad usage.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/clientobj/bus_errors.h"
#include "runtime/clientobj/client.h"
#include "tools/call/call_line.h"

namespace {

using orvelix::clientobj::CallStage;
using orvelix::clientobj::Client;
using orvelix::clientobj::ClientError;
using orvelix::clientobj::ClientObject;
using orvelix::clientobj::describeSignature;
using orvelix::clientobj::errorFromBus;
using orvelix::clientobj::kInvalidArgsError;
using orvelix::clientobj::kUnknownMethodError;
using orvelix::clientobj::signatureOf;
using orvelix::clientobj::Value;
using orvelix::tools::CallRequest;

constexpr int kCallFailed = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage =
    "usage: orvelix-call PROGID get MEMBER [INDEX...]        prints the property's value\n"
    "       orvelix-call PROGID put MEMBER [INDEX...] VALUE  sets it; prints ok\n"
    "       orvelix-call PROGID call MEMBER [ARG...]         prints the result, or ok\n"
    "       orvelix-call PROGID                              reads such lines (without PROGID)\n"
    "                                                        from standard input, all on one\n"
    "                                                        object, and prints one line each\n"
    "PROGID is a driver's ProgID (OrvelixFocuser.Focuser). Values are typed as the member\n"
    "declares them: True/False, decimal numbers, text (in scripts \"quoted\" when it holds\n"
    "blanks). A failed call prints: error 0x<code> <source>: <description>\n"
    "Exit status: 0 done, 1 a call failed, 2 bad usage.\n";

// Writes the reason and the usage to stderr, never to stdout, and returns the status for main to
// exit with.
int badUsage(const std::string& why) {
  std::cerr << "orvelix-call: " << why << "\n" << kUsage;
  return kBadUsage;
}

// The code is printed as eight upper-case hex digits of its unsigned value, as in 0x80070057. Each
// line is flushed, so a reader sees every answer at once.
void printError(const ClientError& error) {
  std::printf("error 0x%08X %s: %s\n", static_cast<unsigned>(error.code()), error.source().c_str(),
              error.description().c_str());
  std::fflush(stdout);
}

void printResult(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Types the request's words by the member's declaration and calls it. Mistakes found
// here read exactly as the program would have answered them.
std::string perform(ClientObject& object, const CallRequest& request) {
  // Checked in this order: the member must be in the object's table, the word count must match its
  // argument count, and every word must convert to its type. All values are converted before
  // object.call, so one bad value means no call at all.
  const auto& table = object.members();
  auto found = table.members.find(request.busMember);
  if (found == table.members.end()) {
    throw errorFromBus(kUnknownMethodError, table.className + " has no member " + request.busMember,
                       CallStage::Object);
  }
  const auto& types = found->second.arguments;
  if (request.args.size() != types.size()) {
    throw errorFromBus(kInvalidArgsError,
                       request.busMember + " takes " + describeSignature(signatureOf(types)) + ", given " +
                           std::to_string(request.args.size()) + " value(s)",
                       CallStage::Object);
  }
  std::vector<Value> values;
  for (std::size_t i = 0; i < types.size(); ++i) {
    auto value = orvelix::clientobj::fromText(request.args[i], types[i]);
    if (!value) {
      throw errorFromBus(kInvalidArgsError,
                         request.busMember + ": \"" + request.args[i] + "\" is not of type " +
                             std::string(orvelix::clientobj::typeName(types[i])),
                         CallStage::Object);
    }
    values.push_back(std::move(*value));
  }
  auto result = object.call(request.busMember, values);
  // A member that returns nothing prints ok.
  return result ? orvelix::clientobj::toText(*result) : "ok";
}

// Only ClientError is caught; returns true when a result line was printed.
bool performAndPrint(ClientObject& object, const CallRequest& request) {
  try {
    printResult(perform(object, request));
    return true;
  } catch (const ClientError& error) {
    printError(error);
    return false;
  }
}

int runScript(ClientObject& object) {
  bool allDone = true;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string why;
    auto words = orvelix::tools::splitWords(line, why);
    // Blank lines and lines whose first word starts with # are skipped silently, but only when
    // splitting worked: an unclosed quote is reported even on such a line.
    if (words && (words->empty() || (*words)[0].rfind('#', 0) == 0)) continue;
    auto request = words ? orvelix::tools::parseRequest(*words, why) : std::nullopt;
    if (!request) {
      // Split and parse mistakes become one error with the tool's own name as source, and the
      // script goes on with the next line.
      printError(ClientError(orvelix::clientobj::kInvalidArgument, "orvelix-call", why));
      allDone = false;
      continue;
    }
    // The call comes first in the &&, so every line still runs after a failure; allDone only
    // remembers that one failed.
    allDone = performAndPrint(object, *request) && allDone;
  }
  return allDone ? 0 : kCallFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A first word starting with - is never a ProgID, so -h followed by more words is bad usage.
  if (args.empty() || args[0].empty() || args[0][0] == '-') return badUsage("no ProgID given");
  std::optional<CallRequest> request;
  // The command-line request is parsed before any Client exists, so bad usage exits 2 without
  // creating an object.
  if (args.size() > 1) {
    std::string why;
    request = orvelix::tools::parseRequest({args.begin() + 1, args.end()}, why);
    if (!request) return badUsage(why);
  }
  try {
    Client client;
    ClientObject object = client.CreateObject(args[0]);
    // Without request words, the one object serves the whole script on standard input.
    if (!request) return runScript(object);
    return performAndPrint(object, *request) ? 0 : kCallFailed;
  } catch (const ClientError& error) {
    printError(error);
    return kCallFailed;
  }
}
