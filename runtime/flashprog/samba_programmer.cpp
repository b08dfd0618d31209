// The flash programmer over the boot assistant's serial monitor.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/clock.h"
#include "platform/registry.h"
#include "runtime/flashprog/boot_assistant_ports.h"
#include "runtime/flashprog/flash_programmer.h"
#include "runtime/flashprog/samba_monitor.h"

namespace orvelix::flashprog {

// Holds one device's open monitor; its address is the handle openDevice hands out and every other
// call looks up in devices_.
class Device {
 public:
  explicit Device(std::unique_ptr<SambaMonitor> monitor) : monitor_(std::move(monitor)) {}
  SambaMonitor& monitor() { return *monitor_; }

 private:
  std::unique_ptr<SambaMonitor> monitor_;
};

namespace {

// The chip's embedded flash controller.
constexpr uint32_t kFlashBase = 0x00100000;
// The unit the controller programs and the alignment writeMemory requires: offset 0x300 is page 3,
// written at 0x00100300.
constexpr uint32_t kPageSize = 256;
constexpr uint32_t kFlashModeRegister = 0xFFFFFF60;     // MC_FMR
constexpr uint32_t kFlashCommandRegister = 0xFFFFFF64;  // MC_FCR
constexpr uint32_t kFlashStatusRegister = 0xFFFFFF68;   // MC_FSR
constexpr uint32_t kCommandKey = 0x5A000000;
constexpr uint32_t kWritePageCommand = 0x01;
constexpr uint32_t kFlashReady = 1u << 0;
constexpr uint32_t kLockError = 1u << 2;
constexpr uint32_t kProgrammingError = 1u << 3;
// A page write takes a few ms on the chip; a full second means it hangs.
constexpr uint64_t kFlashReadyTimeoutMs = 1000;

// LinkBroken means a status read failed and becomes Status::Failed; Done and Refused leave the
// link usable.
enum class FlashOutcome { Done, Refused, LinkBroken };

// Waits until the flash controller finished its command, then reports whether it
// refused it (locked region, programming error) or never got ready.
FlashOutcome awaitFlashCommand(SambaMonitor& monitor) {
  const uint64_t deadline = platform::tickCount64() + kFlashReadyTimeoutMs;
  for (;;) {
    uint32_t status = 0;
    if (!monitor.readWord(kFlashStatusRegister, status)) return FlashOutcome::LinkBroken;
    if (status & kFlashReady)
      return (status & (kLockError | kProgrammingError)) ? FlashOutcome::Refused : FlashOutcome::Done;
    // A controller still busy after about a second is reported as Refused, like a lock or
    // programming error.
    if (platform::tickCount64() >= deadline) return FlashOutcome::Refused;
    platform::sleepMs(1);
  }
}

// "\usb\ARM<n>" -> n; -1 for anything else.
int deviceNumber(const char* name) {
  static constexpr char kPrefix[] = "\\usb\\arm";
  const std::size_t prefixLength = sizeof kPrefix - 1;
  if (name == nullptr || strncasecmp(name, kPrefix, prefixLength) != 0) return -1;
  const char* digits = name + prefixLength;
  if (*digits == '\0' || std::strlen(digits) > 3) return -1;
  int number = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    number = number * 10 + (*p - '0');
  }
  return number;
}

class SambaProgrammer final : public FlashProgrammer {
 public:
  Status listDevices(DeviceNames& names) override {
    // Each listing refreshes the port list; the number in a name is the port's index in it.
    ports_ = findPorts();
    for (int i = 0; i < kDeviceSlots; ++i) {
      if (static_cast<std::size_t>(i) < ports_.size())
        std::snprintf(names[i], kDeviceNameSize, "\\usb\\ARM%d", i);
      else
        names[i][0] = '\0';
    }
    return Status::Ok;
  }

  Status openDevice(const char* name, DeviceHandle& handle) override {
    handle = nullptr;
    const int number = deviceNumber(name);
    // Every open failure (bad name, no such port, silent monitor) returns Ok with a null handle,
    // so callers must check the handle.
    if (number < 0) return Status::Ok;
    // Ports are searched only when none are known, so a name from an earlier listing keeps its
    // index.
    if (ports_.empty()) ports_ = findPorts();
    if (static_cast<std::size_t>(number) >= ports_.size()) return Status::Ok;
    auto monitor = SambaMonitor::open(ports_[static_cast<std::size_t>(number)]);
    if (!monitor) return Status::Ok;
    // unique_ptr keeps each Device at a fixed address, so handles survive the vector growing.
    devices_.push_back(std::make_unique<Device>(std::move(monitor)));
    handle = devices_.back().get();
    return Status::Ok;
  }

  Status closeDevice(DeviceHandle handle) override {
    const auto it = find(handle);
    if (it == devices_.end()) return Status::Failed;
    // Erasing destroys the Device and its monitor, which closes the port.
    devices_.erase(it);
    return Status::Ok;
  }

  Status writeRegister(DeviceHandle handle, uint32_t value, uint32_t address,
                       int32_t& error) override {
    error = 0;
    Device* device = known(handle);
    if (device == nullptr || !device->monitor().writeWord(address, value)) return Status::Failed;
    // The monitor answers no write; whether the chip took it shows afterwards: a flash
    // command once the flash is ready again, the flash mode in what it reads back.
    if (address == kFlashCommandRegister) {
      // A command written directly is checked by polling the status register; error 1 means
      // refused or timed out.
      const FlashOutcome outcome = awaitFlashCommand(device->monitor());
      if (outcome == FlashOutcome::LinkBroken) return Status::Failed;
      error = outcome == FlashOutcome::Refused ? 1 : 0;
    } else if (address == kFlashModeRegister) {
      uint32_t held = 0;
      if (!device->monitor().readWord(address, held)) return Status::Failed;
      // Only this register is read back; for other addresses error stays 0, since the monitor
      // answers no write.
      error = held == value ? 0 : 1;
    }
    return Status::Ok;
  }

  Status readRegister(DeviceHandle handle, uint32_t& value, uint32_t address, int32_t) override {
    Device* device = known(handle);
    if (device == nullptr || !device->monitor().readWord(address, value)) return Status::Failed;
    return Status::Ok;
  }

  Status writeMemory(DeviceHandle handle, uint32_t address, const uint8_t* buffer, uint32_t length,
                     int32_t& error) override {
    error = 0;
    Device* device = known(handle);
    // A null buffer passes only with length 0, which writes nothing and returns Ok.
    if (device == nullptr || (buffer == nullptr && length > 0)) return Status::Failed;
    // The flash controller writes whole pages; a block that starts inside a page
    // would wipe the page's head.
    if (address % kPageSize != 0) {
      // Misalignment is reported as error 1 with Ok and sends nothing, unlike a link failure.
      error = 1;
      return Status::Ok;
    }
    SambaMonitor& monitor = device->monitor();
    uint8_t page[kPageSize];
    // Length 300 takes two passes: 256 bytes, then 44 bytes followed by 212 bytes of 0xFF filling
    // the page.
    for (uint32_t done = 0; done < length; done += kPageSize) {
      const uint32_t count = std::min(kPageSize, length - done);
      std::memcpy(page, buffer + done, count);
      std::memset(page + count, 0xFF, kPageSize - count);
      // Offset 0x200 gives page 2, data at 0x00100200 and the command word 0x5A000201.
      const uint32_t pageNumber = (address + done) / kPageSize;
      if (!monitor.writeMemory(kFlashBase + address + done, page) ||
          !monitor.writeWord(kFlashCommandRegister, kCommandKey | pageNumber << 8 | kWritePageCommand))
        return Status::Failed;
      const FlashOutcome outcome = awaitFlashCommand(monitor);
      if (outcome == FlashOutcome::LinkBroken) return Status::Failed;
      // A refused page stops the loop; pages before it stay written.
      if (outcome == FlashOutcome::Refused) {
        error = 1;
        return Status::Ok;
      }
    }
    return Status::Ok;
  }

 private:
  static std::vector<std::string> findPorts() {
    platform::Registry registry;
    return findBootAssistantPorts(registry);
  }

  std::vector<std::unique_ptr<Device>>::iterator find(DeviceHandle handle) {
    return std::find_if(devices_.begin(), devices_.end(),
                        [handle](const auto& d) { return d.get() == handle; });
  }

  // Null for a handle not opened here or already closed.
  Device* known(DeviceHandle handle) {
    const auto it = find(handle);
    return it == devices_.end() ? nullptr : it->get();
  }

  std::vector<std::string> ports_;
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace

// Each call makes an independent programmer with its own port list and devices.
std::unique_ptr<FlashProgrammer> createFlashProgrammer() {
  return std::make_unique<SambaProgrammer>();
}

}  // namespace orvelix::flashprog
