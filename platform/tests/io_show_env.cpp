// Reports how it was started, for tests: writes "<ORVELIX_SHOW or -> <pid>" to the
// file named by its argument (renamed into place, so a reader never sees half).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* show = std::getenv("ORVELIX_SHOW");
  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 1;
  std::fprintf(f, "%s %d\n", show ? show : "-", static_cast<int>(getpid()));
  if (std::fclose(f) != 0) return 1;
  return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
