// Prints the registry store's writes and reads per second, in one process and with
// seven processes at once on one store file (each write its own transaction), and how
// long listing a key with 16,000 subkeys takes (target: under 0.5 s at once).
//   bench-registry                      runs everything in a temporary folder
//   bench-registry write DB PREFIX N    (a child) N distinct writes
//   bench-registry read DB PREFIX N     (a child) N reads of values written before
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"

extern char** environ;

namespace {

using orvelix::platform::Hive;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "Software\\Brindell\\Bench";
constexpr const char* kNoSysfs = "/nonexistent";
constexpr int kProcesses = 7;
constexpr int kPerProcess = 2000;
constexpr int kSubkeys = 16000;
constexpr const char* kWideKey = "Software\\Brindell\\Wide";

std::string valueName(const std::string& prefix, int i) { return prefix + "-" + std::to_string(i); }

int writeValues(const std::string& db, const std::string& prefix, int count) {
  Registry registry(db, kNoSysfs);
  int failures = 0;
  for (int i = 0; i < count; ++i)
    if (registry.setValue(Hive::CurrentUser, kKey, valueName(prefix, i), "some settings text") != RegStatus::Ok)
      ++failures;
  return failures ? 1 : 0;
}

int readValues(const std::string& db, const std::string& prefix, int count) {
  Registry registry(db, kNoSysfs);
  std::string data;
  int failures = 0;
  for (int i = 0; i < count; ++i)
    if (registry.getValue(Hive::CurrentUser, kKey, valueName(prefix, (i * 7919) % count), data) != RegStatus::Ok)
      ++failures;
  return failures ? 1 : 0;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void print(const char* what, int operations, double seconds) {
  std::printf("%-44s %7d in %6.3f s  %9.0f /s\n", what, operations, seconds, operations / seconds);
}

// Runs `mode` in kProcesses child processes at once; the wall time of all of them.
double inProcesses(const std::string& mode, const std::string& db) {
  const auto start = Clock::now();
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    std::vector<std::string> args = {"/proc/self/exe", mode, db, "p" + std::to_string(p), std::to_string(kPerProcess)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) == 0) children.push_back(pid);
  }
  bool allOk = children.size() == kProcesses;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double seconds = secondsSince(start);
  if (!allOk) std::printf("  (some %s processes failed)\n", mode.c_str());
  return seconds;
}

// Lists a key with kSubkeys subkeys whole (as orvelix-reg list does) and by index.
void listSubkeys(const std::string& db) {
  Registry registry(db, kNoSysfs);
  for (int i = 0; i < kSubkeys; ++i) registry.createKey(Hive::CurrentUser, std::string(kWideKey) + "\\k" + std::to_string(i));

  auto start = Clock::now();
  std::vector<std::string> names;
  registry.subkeys(Hive::CurrentUser, kWideKey, names);
  const double whole = secondsSince(start);
  std::printf("%-44s %7zu in %6.3f s  (target: under 0.5 s)\n", "listing 16,000 subkeys at once", names.size(), whole);

  start = Clock::now();
  std::string name;
  unsigned count = 0;
  while (registry.enumSubkey(Hive::CurrentUser, kWideKey, count, name) == RegStatus::Ok) ++count;
  print("listing 16,000 subkeys by index (a query each)", static_cast<int>(count), secondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5) {
    const std::string mode = argv[1];
    if (mode == "write") return writeValues(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "read") return readValues(argv[2], argv[3], std::atoi(argv[4]));
  }
  std::string dir = (std::filesystem::temp_directory_path() / "bench-registry-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  const std::string db = dir + "/registry.db";
  constexpr int kSingle = kProcesses * kPerProcess;

  auto start = Clock::now();
  writeValues(db, "single", kSingle);
  print("one process, writes", kSingle, secondsSince(start));
  start = Clock::now();
  readValues(db, "single", kSingle);
  print("one process, reads", kSingle, secondsSince(start));

  print("7 processes at once, writes (total)", kSingle, inProcesses("write", db));
  print("7 processes at once, reads (total)", kSingle, inProcesses("read", db));
  listSubkeys(db);

  std::filesystem::remove_all(dir);
  return 0;
}
