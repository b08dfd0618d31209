/*
 * Finds, reads and parses the list of utility programs offered for each controller port, and
 * starts a chosen program. UtilityListPath prefers the file beside the program to the one in the
 * user's configuration folder. ReadUtilityList reads the file only through ReadSafely's ownership
 * and permission checks, then hands the content to ParseUtilityList. ParseUtilityList fills one
 * entry vector per port and marks the entry that matches each port's current command line.
 */
#include "hub/utility_programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string_view>

#include "platform/paths.h"
#include "platform/process.h"

namespace orvelix::hub {
namespace {

// The index order matches the port order of UtilityList's arrays. The keywords must be upper case,
// since only the line is folded.
constexpr std::array<std::string_view, kUtilityPorts> kKeywords{"MAIN", "EXP", "THIRD"};

bool StartsWithIgnoringCase(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char c = line[i];
    // Only ASCII a to z is folded to upper case, so "exp," matches EXP.
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != keyword[i]) return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The content of a regular file that only this user or the system may write; checked
// on the open file, so nothing can be swapped in between. A FIFO would block the hub's
// start-up; it is not waited for.
std::optional<std::string> ReadSafely(const std::string& path) {
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  struct stat st {};
  // A group of its own (a user private group) may write; a group shared with others not.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
      (st.st_mode & S_IWOTH) == 0 && ((st.st_mode & S_IWGRP) == 0 || st.st_gid == getegid())) {
    content.emplace();
    char buffer[4096];
    ssize_t n;
    // Reads to the end of the file. An interrupted read is retried; any other error drops the
    // whole content.
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
      if (n > 0)
        content->append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR) {
        content.reset();
        break;
      }
    }
  }
  ::close(fd);
  return content;
}

}  // namespace

UtilityList ParseUtilityList(std::istream& lines, const std::array<std::string, kUtilityPorts>& current) {
  UtilityList list;
  std::array<std::optional<std::size_t>, kUtilityPorts> remembered;
  std::string line;
  while (std::getline(lines, line)) {
    // Drops the carriage return at the end of a CRLF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '#') continue;
    for (std::size_t port = 0; port < kUtilityPorts; ++port) {
      if (!StartsWithIgnoringCase(line, kKeywords[port])) continue;
      // For "EXP,tool -x,Fan", start is 4 and the comma after "tool -x" is found, so the entry
      // gets command "tool -x" and name "Fan".
      const std::size_t start = kKeywords[port].size() + 1;  // past the separator
      const std::size_t comma = start < line.size() ? line.find(',', start) : std::string::npos;
      // Returning here skips the assignment of selected below, which is how an early end leaves no
      // entry selected.
      if (comma == std::string::npos) return list;
      std::vector<UtilityProgram>& programs = list.programs[port];
      programs.push_back({line.substr(comma + 1), line.substr(start, comma - start)});
      // Overwritten on each match, so the last matching entry wins.
      if (programs.back().command == current[port]) remembered[port] = programs.size() - 1;
    }
  }
  list.selected = remembered;
  return list;
}

std::string UtilityListPath() {
  const std::string beside = orvelix::platform::ownFolder() + "/" + kUtilityListName;
  if (FileExists(beside)) return beside;
  const std::string configFolder = orvelix::platform::orvelixConfigDir();
  if (configFolder.empty()) return {};
  const std::string configured = configFolder + "/" + kUtilityListName;
  return FileExists(configured) ? configured : std::string();
}

UtilityList ReadUtilityList(const std::string& path, const std::array<std::string, kUtilityPorts>& current) {
  const std::optional<std::string> content = path.empty() ? std::nullopt : ReadSafely(path);
  if (!content) return {};
  std::istringstream lines(*content);
  return ParseUtilityList(lines, current);
}

bool StartUtilityProgram(const std::string& command, bool minimized) {
  using orvelix::platform::ShowState;
  return orvelix::platform::startDetachedCommandLine(command, minimized ? ShowState::Minimized : ShowState::Normal) > 0;
}

}  // namespace orvelix::hub
