// Internal: runs a clean-up when a scope is left by any way, unless released first.
// Exports catch whatever a body throws; this keeps that from leaking what the body held.
#pragma once
#include <utility>

namespace tkl {

template <typename CleanUp>
class ScopeExit {
 public:
  explicit ScopeExit(CleanUp cleanUp) : cleanUp_(std::move(cleanUp)) {}
  ~ScopeExit() {
    if (active_) cleanUp_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  void release() { active_ = false; }

 private:
  CleanUp cleanUp_;
  bool active_ = true;
};

}  // namespace tkl
