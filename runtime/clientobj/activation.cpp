/*
 * Builds and writes the session bus activation file for a ProgID. activationFilePath and
 * activationFileText derive the name and content from busName and the program path.
 * writeActivationFile checks the id and the folder, skips an unchanged file, and otherwise
 * replaces the file through a temporary one.
 */
#include "runtime/clientobj/activation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "runtime/clientobj/names.h"

namespace orvelix::clientobj {
namespace {

// The bus splits Exec like a shell: a path with blanks or quotes must be quoted.
std::string quotedForExec(std::string_view path) {
  // An empty path is not plain, so it comes out as ''.
  bool plain = !path.empty();
  for (char c : path) {
    const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      std::strchr("/._-+,:@=", c) != nullptr;
    if (!safe) plain = false;
  }
  if (plain) return std::string(path);
  std::string out = "'";
  for (char c : path) {
    // A quote cannot be escaped inside single quotes, so each one closes the quote, adds \' and
    // reopens: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A missing or unreadable file gives an empty string, which never equals the non-empty text to
// write.
std::string fileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string activationFolder() { return platform::dataHome() + "/dbus-1/services"; }

std::string activationFilePath(std::string_view progId) {
  return activationFolder() + "/" + busName(progId) + ".service";
}

std::string activationFileText(std::string_view progId, std::string_view program) {
  return "[D-BUS Service]\nName=" + busName(progId) + "\nExec=" + quotedForExec(program) +
         " -Embedding\n";
}

bool writeActivationFile(std::string_view progId, const std::string& program, std::string& why) {
  if (!validProgId(progId)) {
    why = "not a usable ProgID: " + std::string(progId);
    return false;
  }
  const std::string folder = activationFolder();
  if (!platform::makeDirs(folder)) {
    why = errnoText("cannot create " + folder);
    return false;
  }
  struct stat st {};
  // lstat does not follow a symlink, so a link in place of the folder fails the directory test, as
  // does a folder owned by another user.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    why = folder + " is not a folder of this user";
    return false;
  }
  const std::string path = activationFilePath(progId);
  const std::string text = activationFileText(progId, program);
  if (fileContent(path) == text) return true;

  std::string temp = path + ".XXXXXX";
  // The temporary file sits in the target folder, so the rename below stays on one file system and
  // replaces the file in one step.
  const int fd = mkstemp(temp.data());  // created 0600
  if (fd < 0) {
    why = errnoText("cannot write in " + folder);
    return false;
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    why = errnoText("cannot write " + path);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace orvelix::clientobj
