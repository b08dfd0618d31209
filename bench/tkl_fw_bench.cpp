// Uploads a 200 KB image to the simulator's boot code through the library and prints
// the time next to its floor: every chunk and every page write is one exchange, and
// each exchange sleeps 1 ms before its send and 1 ms before its read. The floor is
// measured in the same run by sleeping that many times, so a slow sleep on this
// machine does not count against the upload.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/files.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tkl.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 0);
  orvelix::testing::ScopedUserState state;
  orvelix::testing::SimProcess sim({"--boot"});
  if (!sim.ok() || TKLOpen() != 0) {
    std::fprintf(stderr, "bench-tkl-fw: simulator not reachable\n");
    return 1;
  }
  constexpr std::size_t kImageSize = 200 * 1024;
  const std::string path = state.root() + "/image.bin";
  if (!orvelix::testing::writeFile(path, orvelix::testing::randomBytes(kImageSize, 42))) {
    std::fprintf(stderr, "bench-tkl-fw: cannot write the image\n");
    return 1;
  }
  const int32_t chunks = TKLOpenFWFile(path.c_str(), 0x110000);
  const int32_t pageWrites = static_cast<int32_t>((kImageSize + 255) / 256);
  const int exchanges = chunks + pageWrites;

  const auto uploadStart = Clock::now();
  int32_t result = 1;
  while (result == 1) result = TKLSendFWFileChunk();
  const double upload = secondsSince(uploadStart);
  TKLCloseFWFile();
  if (result != 0) {
    std::fprintf(stderr, "bench-tkl-fw: upload failed with %d\n", result);
    return 1;
  }

  const auto floorStart = Clock::now();
  for (int i = 0; i < 2 * exchanges; ++i) trueSleep(1);
  const double floor = secondsSince(floorStart);
  TKLClose();

  std::printf("firmware upload, %zu KB image: %d chunks + %d page writes = %d exchanges\n",
              kImageSize / 1024, chunks, pageWrites, exchanges);
  std::printf("  upload time                     %8.3f s  (%.3f ms per exchange)\n", upload,
              1000.0 * upload / exchanges);
  std::printf("  floor, 2 x 1 ms waits measured  %8.3f s  (nominal %.3f s)\n", floor,
              2.0 * exchanges / 1000.0);
  std::printf("  upload / measured floor         %8.3f    (target <= 1.30)\n", upload / floor);
  std::printf("  upload / nominal floor          %8.3f\n", upload / (2.0 * exchanges / 1000.0));
  return 0;
}
