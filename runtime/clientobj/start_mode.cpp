/*
 * Scans /proc/self/cmdline, whose arguments are NUL-separated, skipping the first. The first
 * argument of '-' or '/' followed by "Embedding" in any case gives ByClient; none, or an
 * unreadable file, gives ByHand.
 */
#include "runtime/clientobj/start_mode.h"

#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>

namespace orvelix::clientobj {

StartMode startMode() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t begin = cmdline.find('\0');  // skip the program itself
  while (begin != std::string::npos && begin + 1 < cmdline.size()) {
    // When no NUL follows, end is npos, substr takes the rest, and the loop then stops.
    const std::size_t end = cmdline.find('\0', begin + 1);
    const std::string arg = cmdline.substr(begin + 1, end - begin - 1);
    if (arg.size() == 10 && (arg[0] == '-' || arg[0] == '/') &&
        strcasecmp(arg.c_str() + 1, "Embedding") == 0) {
      return StartMode::ByClient;
    }
    begin = end;
  }
  return StartMode::ByHand;
}

}  // namespace orvelix::clientobj
