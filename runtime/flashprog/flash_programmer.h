// The flash programmer: reprograms the controller's chip through the chip maker's
// boot assistant, which the chip runs when its flash holds no usable program or when
// the firmware hands over to it.
//
// Every operation returns a Status: Failed means the programmer itself could not do
// the call (bad handle, the port broke, no answer) and stands for a component error.
// The out error flag means the call went through but the chip refused the operation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvelix::flashprog {

enum class Status { Ok, Failed };

inline constexpr int kDeviceSlots = 10;
inline constexpr std::size_t kDeviceNameSize = 100;
using DeviceNames = char[kDeviceSlots][kDeviceNameSize];

class Device;                  // an open boot assistant
using DeviceHandle = Device*;  // owned by the programmer that opened it

class FlashProgrammer {
 public:
  virtual ~FlashProgrammer() = default;

  // Fills the slots with "\usb\ARM0", "\usb\ARM1", ... for the boot assistants present;
  // the remaining slots become empty texts.
  virtual Status listDevices(DeviceNames& names) = 0;
  // A name from listDevices (case ignored). handle is null when it cannot be opened.
  virtual Status openDevice(const char* name, DeviceHandle& handle) = 0;
  virtual Status closeDevice(DeviceHandle handle) = 0;
  virtual Status writeRegister(DeviceHandle handle, uint32_t value, uint32_t address,
                               int32_t& error) = 0;
  virtual Status readRegister(DeviceHandle handle, uint32_t& value, uint32_t address,
                              int32_t reserved) = 0;
  // Writes `length` bytes to the chip's flash at `address` (0 = start of flash), page
  // by page; the last page is padded with erased bytes (0xFF).
  virtual Status writeMemory(DeviceHandle handle, uint32_t address, const uint8_t* buffer,
                             uint32_t length, int32_t& error) = 0;
};

// The programmer that talks to the boot assistant's serial monitor over USB serial
// ports. Null when it cannot be created.
std::unique_ptr<FlashProgrammer> createFlashProgrammer();

}  // namespace orvelix::flashprog
