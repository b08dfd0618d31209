// Files only this user may read, written so that nothing another user planted is
// ever followed or overwritten.
#pragma once
#include <string>
#include <string_view>

namespace orvelix::platform {

// Puts a file holding `content` at `path`, mode 0600, by way of a fresh temporary
// file beside it (mkstemp): a link planted under a guessable name is never followed,
// and nobody sees the file half-written. With `replace` an existing file at `path`
// is replaced; without, it is kept and the call fails with errno EEXIST.
// False with errno set on failure; nothing is left behind then.
bool putPrivateFile(const std::string& path, std::string_view content, bool replace);

}  // namespace orvelix::platform
