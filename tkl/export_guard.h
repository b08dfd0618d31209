// Internal: nothing C++ leaves an export. Each export body runs through Guarded, which
// turns any exception (an allocation failing, say) into the export's failure result.
#pragma once
#include <utility>

namespace tkl {

template <typename Result, typename Body>
Result Guarded(Result onFailure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onFailure;
  }
}

}  // namespace tkl
