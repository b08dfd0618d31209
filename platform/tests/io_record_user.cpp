// A user of the shared record for tests: maps it, changes one word and stays until
// killed. Usage: io_record_user set|add <byte offset> <value>
// Prints "ready <1 when it initialised the record, else 0>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/shared_record.h"

using namespace orvelix::platform;

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  long offset = std::strtol(argv[2], nullptr, 0);
  int32_t value = static_cast<int32_t>(std::strtol(argv[3], nullptr, 0));
  if (offset < 0 || offset % 4 != 0 || offset + 4 > static_cast<long>(sizeof(SharedImage))) return 2;
  auto mapping = SharedRecordMapping::open();
  if (!mapping) return 1;
  int32_t& word = reinterpret_cast<int32_t*>(mapping->image())[offset / 4];
  if (std::strcmp(argv[1], "add") == 0) addWord(word, value);
  else storeWord(word, value);
  std::printf("ready %d\n", mapping->initialisedByUs() ? 1 : 0);
  std::fflush(stdout);
  while (true) pause();
}
