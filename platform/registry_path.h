// Key paths and names of the registry store: backslash paths whose components compare
// ignoring ASCII case, ordered the way the store's NOCASE collation orders them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvelix::platform::regpath {

// ASCII-only folding, the same the store's collation applies; other bytes (UTF-8) stay.
std::string fold(std::string_view text);
bool equalFolded(std::string_view a, std::string_view b);
// Folded order first, then plain bytes, so that names differing only in case stay ordered.
bool lessFolded(std::string_view a, std::string_view b);

// The components of a path; empty components (leading, trailing, doubled backslashes)
// are dropped, so "\a\\b\" and "a\b" name the same key.
std::vector<std::string> split(std::string_view path);
std::string join(const std::vector<std::string>& parts, std::size_t count);
inline std::string normalize(std::string_view path) {
  auto parts = split(path);
  return join(parts, parts.size());
}

// Keys the store creates stay within these bounds: every key stores the paths of all
// its ancestors, so the room one key takes grows with depth times length. The
// system's own keys are a few levels deep.
inline constexpr std::size_t kMaxKeyDepth = 32;
inline constexpr std::size_t kMaxKeyLength = 1024;  // bytes of the normalized path
// Why a key with this normalized path cannot be created, in words; empty when it can.
std::string keyPathProblem(std::string_view path);

// True when `path` equals `base` or lies below it (both normalized, compared folded).
bool isAtOrBelow(std::string_view path, std::string_view base);

}  // namespace orvelix::platform::regpath
