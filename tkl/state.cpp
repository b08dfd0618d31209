#include "tkl/state.h"

#include "platform/serial.h"
#include "tkl/shared.h"

namespace tkl {

using orvelix::platform::SharedImage;
using orvelix::platform::SharedRecordMapping;

SharedImage& SharedState() {
  // Never unmapped: exports may still run from other static destructors at exit, and
  // the process's end releases the mapping and its lock anyway.
  static SharedRecordMapping* const mapping = SharedRecordMapping::open().release();
  static SharedImage privateImage = orvelix::platform::initialSharedImage();
  return mapping ? *mapping->image() : privateImage;
}

ProcessState& Process() {
  static ProcessState* const state = new ProcessState();
  return *state;
}

void ClosePortHandle() {
  ProcessState& p = Process();
  p.handleServer.reset();  // before the close, so the number is never served after reuse
  if (p.portHandle != kInvalidHandle) orvelix::platform::serial::closePort(p.portHandle);
  p.portHandle = kInvalidHandle;
  p.rxCount = 0;
  p.rxPos = 0;
}

}  // namespace tkl
