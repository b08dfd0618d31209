/*
 * Helpers for backslash-separated key paths whose comparison ignores ASCII case. fold lowercases
 * ASCII letters only, and equalFolded and lessFolded compare strings through it. split and join
 * take paths apart and rebuild them. keyPathProblem checks a path against the depth and length
 * limits, and isAtOrBelow tests whether one path lies inside another.
 */
#include "platform/registry_path.h"

#include <algorithm>

namespace orvelix::platform::regpath {
namespace {
// Only 'A' through 'Z' change; bytes outside that range, including those of UTF-8 sequences, pass
// through unchanged.
char foldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string fold(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), foldChar);
  return out;
}

bool equalFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return foldChar(x) == foldChar(y); });
}

// Ties on folded text fall back to raw bytes, so "ABC" sorts before "abc" ('A' is 0x41, 'a' is
// 0x61), and only identical strings are equivalent.
bool lessFolded(std::string_view a, std::string_view b) {
  const std::string fa = fold(a), fb = fold(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

std::vector<std::string> split(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop runs once more with start equal to size so the last component is taken: "a\b" yields
  // "a", then "b". The end > start test skips the empty stretches left by leading, trailing or
  // doubled backslashes.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Only the first count parts are joined. A count beyond parts.size() is clamped, and a count of 0
// gives an empty string.
std::string join(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string keyPathProblem(std::string_view path) {
  // Depth is the number of backslashes plus one, so "a\b\c" has 3 levels. Separators are counted
  // in the text as given, which is why the path must be normalized first. An empty path would
  // count as 1 level but is exempt from the depth test.
  const auto depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) + 1;
  if (!path.empty() && depth > kMaxKeyDepth)
    return "key path too deep (" + std::to_string(depth) + " levels; at most " + std::to_string(kMaxKeyDepth) +
           ")";
  if (path.size() > kMaxKeyLength)
    return "key path too long (" + std::to_string(path.size()) + " bytes; at most " +
           std::to_string(kMaxKeyLength) + ")";
  return {};
}

bool isAtOrBelow(std::string_view path, std::string_view base) {
  // An empty base is the root, which lies above every path.
  if (base.empty()) return true;
  if (path.size() < base.size() || !equalFolded(path.substr(0, base.size()), base)) return false;
  // Requiring a backslash right after the prefix means "a\x" counts as below "a", but "ab" does
  // not.
  return path.size() == base.size() || path[base.size()] == '\\';
}

}  // namespace orvelix::platform::regpath
