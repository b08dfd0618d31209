// tkl-actor: runs library calls given on its command line in one process, printing one
// result line per call, so that tests can play a hub and drivers as separate processes.
//
//   open | close | commup | subopen I U | subclose | user I | setuser I U
//   arrive | leave | present | lang N | getlang
//   send FRAME            the frame through the exchange; "send <reply>" or "send null"
//   getpos PORT N         N exchanges of "!step getpos PORT#"; "getpos <ok> <failed>"
//   sockparams H R L | sockopen | sockclose
//   version               SysGetFWVersion
//   nofiles               uses up every free descriptor of the process ("nofiles <count>")
//   await PATH            waits until PATH exists (the test's go-ahead)
//   stop                  stops itself (SIGSTOP) until the test continues it: a start line
//                         for several actors that is far sharper than "await"
//
// Prints "ready <pid>" first and "done" last.
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "tkl/tkl.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Num(int32_t v) { return std::to_string(v); }

void AwaitFile(const char* path) {
  while (access(path, F_OK) != 0) usleep(2000);
}

// A process at its descriptor limit, as a busy program may be: a lower limit first, so
// that filling it stays quick whatever the system allows.
int UseUpDescriptors() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur > 256) {
    limit.rlim_cur = 256;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  int count = 0;
  while (dup(STDERR_FILENO) >= 0) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  Say("ready " + std::to_string(getpid()));
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    auto arg = [&](int k) -> const char* { return i + k < argc ? argv[i + k] : ""; };
    auto num = [&](int k) { return static_cast<int32_t>(std::strtol(arg(k), nullptr, 10)); };
    if (cmd == "open") Say("open " + Num(TKLOpen()));
    else if (cmd == "close") Say("close " + Num(TKLClose()));
    else if (cmd == "commup") Say("commup " + Num(TKLCommIsUp()));
    else if (cmd == "subopen") { Say("subopen " + Num(TKLSubOpen(num(1), num(2)))); i += 2; }
    else if (cmd == "subclose") Say("subclose " + Num(TKLSubClose()));
    else if (cmd == "user") { Say("user " + Num(GetUserOfPort(num(1)))); i += 1; }
    else if (cmd == "setuser") { Say("setuser " + Num(SetUserOfPort(num(1), num(2)))); i += 2; }
    else if (cmd == "arrive") Say("arrive " + Num(TKLMainArrives()));
    else if (cmd == "leave") Say("leave " + Num(TKLMainExits()));
    else if (cmd == "present") Say("present " + Num(TKLMainIsPresent()));
    else if (cmd == "lang") { Say("lang " + Num(TKLSetLanguage(num(1)))); i += 1; }
    else if (cmd == "getlang") Say("getlang " + Num(TKLGetLanguage()));
    else if (cmd == "send") {
      const char* reply = SendTklConsoleString(arg(1));
      Say(std::string("send ") + (reply ? reply : "null"));
      i += 1;
    } else if (cmd == "getpos") {
      std::string frame = "!step getpos " + std::string(arg(1)) + "#";
      int ok = 0, failed = 0;
      for (int n = 0; n < num(2); ++n) (SendTklConsoleString(frame.c_str()) ? ok : failed)++;
      Say("getpos " + Num(ok) + " " + Num(failed));
      i += 2;
    } else if (cmd == "sockparams") {
      Say("sockparams " + Num(TKLSockSetParams(arg(1), arg(2), arg(3))));
      i += 3;
    } else if (cmd == "sockopen") Say("sockopen " + Num(TKLSockOpen()));
    else if (cmd == "sockclose") Say("sockclose " + Num(TKLSockClose()));
    else if (cmd == "version") Say("version " + Num(SysGetFWVersion()));
    else if (cmd == "nofiles") Say("nofiles " + Num(UseUpDescriptors()));
    else if (cmd == "await") { AwaitFile(arg(1)); Say("await"); i += 1; }
    else if (cmd == "stop") raise(SIGSTOP);
    else {
      Say("unknown " + cmd);
      return 2;
    }
  }
  Say("done");
  return 0;
}
