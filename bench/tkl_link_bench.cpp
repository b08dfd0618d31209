// Prints transactions per second of "!step getpos 0#" exchanges against the simulator:
// one process alone, then seven processes at once (together, each one's share, the
// longest lock wait), next to the floor that the two mandated 1 ms waits of every
// transaction (before the send and before the read) set, measured in the same run.
//
//   bench-tkl-link [seconds per phase]        (default 3)
//   bench-tkl-link worker INDEX START END     (internal: one of the seven processes)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/shared_record.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tkl.h"

using namespace orvelix::testing;

namespace {

constexpr int kProcesses = 7;
constexpr int kDriverSlots = 3;  // port indexes a driver may sub-link on
constexpr const char* kFrame = "!step getpos 0#";

int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Run {
  long transactions = 0;
  long failures = 0;
  int64_t longestUs = 0;
  std::vector<int64_t> latenciesUs;
};

// Exchanges back to back from startUs until endUs.
Run Exchange(int64_t startUs, int64_t endUs, bool keepLatencies) {
  while (NowUs() < startUs) usleep(200);
  Run run;
  for (int64_t now = NowUs(); now < endUs;) {
    const char* reply = SendTklConsoleString(kFrame);
    int64_t after = NowUs();
    int64_t took = after - now;
    now = after;
    if (reply == nullptr) ++run.failures;
    else ++run.transactions;
    run.longestUs = std::max(run.longestUs, took);
    if (keepLatencies) run.latenciesUs.push_back(took);
  }
  return run;
}

int64_t Percentile(std::vector<int64_t> values, double p) {
  if (values.empty()) return 0;
  auto at = values.begin() + static_cast<long>(p * (values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// The floor: a transaction can go no faster than its two 1 ms waits. Measured like the
// transactions (pairs done in the time), so the machine's stalls weigh on both alike;
// the longest pair shows how long this machine may keep a sleeping process off the CPU.
struct Floor {
  double perSecond;
  int64_t longestPairUs;
};

Floor MeasureFloor(double seconds) {
  const int64_t end = NowUs() + static_cast<int64_t>(seconds * 1e6);
  std::vector<int64_t> pairs;
  while (NowUs() < end) {
    int64_t before = NowUs();
    trueSleep(1);
    trueSleep(1);
    pairs.push_back(NowUs() - before);
  }
  return {static_cast<double>(pairs.size()) / seconds, *std::max_element(pairs.begin(), pairs.end())};
}

// Three port indexes serve seven processes. A live driver's claim on its index holds
// until it lets go, so once linked a worker hands its claim back in the shared record
// itself, keeping its port handle, and the next worker links on the same index.
void HandBackClaim(int32_t slot) {
  const auto mapping = orvelix::platform::SharedRecordMapping::open();
  if (!mapping) return;
  orvelix::platform::storeWord(mapping->record().portUser[slot], 0);
  orvelix::platform::storeWord(mapping->record().portPid[slot], -1);
}

int Worker(int index, int64_t startUs, int64_t endUs) {
  const int32_t slot = index % kDriverSlots;
  int32_t rc = -1;
  for (int tries = 0; tries < 5000 && (rc = TKLSubOpen(slot, 1)) == -1; ++tries) usleep(1000);
  if (rc != 0) {
    std::printf("error subopen %d\n", rc);
    return 1;
  }
  HandBackClaim(slot);
  std::printf("linked\n");
  std::fflush(stdout);
  Run run = Exchange(startUs, endUs, true);
  std::printf("result %ld %ld %lld %lld %lld\n", run.transactions, run.failures,
              static_cast<long long>(run.longestUs),
              static_cast<long long>(Percentile(run.latenciesUs, 0.99)),
              static_cast<long long>(Percentile(run.latenciesUs, 0.5)));
  return 0;
}

std::string SelfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "bench-tkl-link";
}


int Coordinator(double seconds) {
  if (!std::getenv("ORVELIX_BIN")) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  ScopedUserState state;
  SimProcess sim;
  if (!sim.ok()) {
    std::fprintf(stderr, "bench-tkl-link: the simulator did not start\n");
    return 1;
  }
  if (TKLOpen() != 0) {
    std::fprintf(stderr, "bench-tkl-link: TKLOpen failed\n");
    return 1;
  }
  const Floor measured = MeasureFloor(seconds);
  const double floor = measured.perSecond;

  const int64_t oneStart = NowUs();
  Run one = Exchange(oneStart, oneStart + static_cast<int64_t>(seconds * 1e6), true);
  const double oneRate = one.transactions / seconds;
  const int64_t medianUs = Percentile(one.latenciesUs, 0.5);
  const int64_t p99Us = Percentile(one.latenciesUs, 0.99);

  // Seven drivers; this process only keeps the port open for them, like the hub.
  const int64_t start = NowUs() + 1500000;  // time for all of them to link
  const int64_t end = start + static_cast<int64_t>(seconds * 1e6);
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int i = 0; i < kProcesses; ++i) {
    workers.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{SelfPath(), "worker", std::to_string(i),
                                 std::to_string(start), std::to_string(end)},
        true));
  }
  std::vector<Run> runs(kProcesses);
  long total = 0, failures = 0;
  int64_t longestUs = 0, worstP99Us = 0, worstMedianUs = 0;
  for (int i = 0; i < kProcesses; ++i) {
    std::string line;
    while (workers[i]->readLine(line, std::chrono::seconds(static_cast<int>(seconds) + 30))) {
      long long longest = 0, p99 = 0, median = 0;
      if (std::sscanf(line.c_str(), "result %ld %ld %lld %lld %lld", &runs[i].transactions,
                      &runs[i].failures, &longest, &p99, &median) == 5) {
        runs[i].longestUs = longest;
        worstP99Us = std::max<int64_t>(worstP99Us, p99);
        worstMedianUs = std::max<int64_t>(worstMedianUs, median);
        break;
      }
      if (line.rfind("error", 0) == 0) std::fprintf(stderr, "worker %d: %s\n", i, line.c_str());
    }
    workers[i]->wait();
    total += runs[i].transactions;
    failures += runs[i].failures;
    longestUs = std::max(longestUs, runs[i].longestUs);
  }
  const double sevenRate = total / seconds;
  const double fair = 1.0 / kProcesses;
  double lowestShare = 1.0;

  std::printf("floor of the two 1 ms waits     %8.1f transactions/s  (longest pair of waits %.2f ms)\n",
              floor, measured.longestPairUs / 1000.0);
  std::printf("1 process                       %8.1f transactions/s  %5.1f%% of the floor"
              "  (median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, %ld failed)\n",
              oneRate, 100 * oneRate / floor, medianUs / 1000.0, p99Us / 1000.0,
              one.longestUs / 1000.0, one.failures);
  std::printf("7 processes together            %8.1f transactions/s  %5.1f%% of the floor  (%ld failed)\n",
              sevenRate, 100 * sevenRate / floor, failures);
  std::printf("  shares (fair %.1f%%):          ", 100 * fair);
  for (const Run& r : runs) {
    double share = total ? static_cast<double>(r.transactions) / total : 0;
    lowestShare = std::min(lowestShare, share);
    std::printf(" %.1f%%", 100 * share);
  }
  std::printf("\n");
  // A transaction's time beyond a lone process's median one is time spent waiting for
  // the lock (the reply itself comes no slower with more processes queued).
  // A stall of the whole machine shows up here as well as in the lone process's longest.
  const double longestWaitMs = std::max<int64_t>(0, longestUs - medianUs) / 1000.0;
  std::printf("  transactions: median %.2f ms (six others served in between), worst 99th"
              " percentile %.2f ms, longest %.2f ms, so the longest lock wait %.2f ms\n",
              worstMedianUs / 1000.0, worstP99Us / 1000.0, longestUs / 1000.0, longestWaitMs);
  std::printf("targets: 1 process >= 90%% of the floor: %s; 7 processes >= 85%%: %s; "
              "every share >= half the fair one: %s; no lock wait > 50 ms: %s\n",
              oneRate >= 0.9 * floor ? "met" : "MISSED", sevenRate >= 0.85 * floor ? "met" : "MISSED",
              lowestShare >= fair / 2 ? "met" : "MISSED", longestWaitMs <= 50 ? "met" : "MISSED");
  TKLClose();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "worker")
    return Worker(std::atoi(argv[2]), std::atoll(argv[3]), std::atoll(argv[4]));
  return Coordinator(argc > 1 ? std::max(1.0, std::atof(argv[1])) : 3.0);
}
