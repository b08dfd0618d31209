/*
 * A fixed stack of 31 doubles. A push onto a full stack is dropped, and a pop from an empty one
 * gives 0.0. PushValue and PopValue share one process-wide instance, created on first use.
 */
#include "common/value_stack.h"

namespace orvelix::common {

void ValueStack::push(double value) {
  // top_ is the next free slot and also the count. With 31 values stored, further pushes change
  // nothing.
  if (top_ < kCapacity) values_[static_cast<std::size_t>(top_++)] = value;
}

double ValueStack::pop() { return top_ > 0 ? values_[static_cast<std::size_t>(--top_)] : 0.0; }

namespace {
ValueStack& programStack() {
  static ValueStack stack;
  return stack;
}
}  // namespace

void PushValue(double value) { programStack().push(value); }

double PopValue() { return programStack().pop(); }

}  // namespace orvelix::common
