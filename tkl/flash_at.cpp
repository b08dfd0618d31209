// Recovery programming: writes an image straight into the chip's flash through the
// chip maker's boot assistant (entered with SysGoToSAMBAMode), bypassing the
// controller's own boot code.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "runtime/flashprog/flash_programmer.h"
#include "tkl/scope_exit.h"
#include "tkl/tkl.h"

namespace {

using orvelix::flashprog::DeviceHandle;
using orvelix::flashprog::DeviceNames;
using orvelix::flashprog::FlashProgrammer;
using orvelix::flashprog::Status;

constexpr uint32_t kChipIdRegister = 0xFFFFF240;     // DBGU_CIDR
constexpr uint32_t kChipIdMask = 0xFFF0FFE0;         // ignores version and flash size bits
constexpr uint32_t kChipIdExpected = 0x27500940;
constexpr uint32_t kFlashModeRegister = 0xFFFFFF60;  // MC_FMR
constexpr uint32_t kFlashModeWhileWriting = 0x001C0100;
constexpr uint32_t kFlashModeAfterWriting = 0x00480100;
constexpr uint32_t kFlashCommandRegister = 0xFFFFFF64;  // MC_FCR
constexpr uint32_t kBootFromFlashCommand = 0x5A00020B;  // set boot-selection bit 2
constexpr long kMinImageSize = 50000;
constexpr long kMaxImageSize = 250000;

constexpr int32_t kProgrammed = 0;
constexpr int32_t kNoDevice = -2;
constexpr int32_t kImageUnreadable = -3;
constexpr int32_t kImageSizeWrong = -4;
constexpr int32_t kRegisterWriteFailed = -5;
constexpr int32_t kFlashWriteFailed = -6;
constexpr int32_t kNotRecognised = -99;

// A failed programmer call ends the procedure with the result reached so far.
struct ComponentError {};

void check(Status status) {
  if (status != Status::Ok) throw ComponentError{};
}

// "\usb\ARM<n>": "usb" at the second to fourth character, "arm" at the sixth to eighth.
bool looksLikeBootAssistant(const char* name) {
  return std::strlen(name) >= 8 && strncasecmp(name + 1, "usb", 3) == 0 &&
         strncasecmp(name + 5, "arm", 3) == 0;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

enum class ImageRead { Ok, Unreadable, SizeWrong };

ImageRead readImage(const char* path, std::vector<uint8_t>& image) {
  std::unique_ptr<std::FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return ImageRead::Unreadable;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return ImageRead::Unreadable;
  if (size < kMinImageSize || size > kMaxImageSize) return ImageRead::SizeWrong;
  image.resize(static_cast<std::size_t>(size));
  if (std::fread(image.data(), 1, image.size(), file.get()) != image.size())
    return ImageRead::Unreadable;
  return ImageRead::Ok;
}

// Steps on an open device; the caller closes it. A component error throws, and the
// procedure then ends with -99 however far it got.
int32_t programDevice(FlashProgrammer& programmer, DeviceHandle device, const char* path) {
  uint32_t chipId = 0;
  check(programmer.readRegister(device, chipId, kChipIdRegister, 0));
  if ((chipId & kChipIdMask) != kChipIdExpected) return kNotRecognised;

  std::vector<uint8_t> image;
  switch (readImage(path, image)) {
    case ImageRead::Unreadable: return kImageUnreadable;
    case ImageRead::SizeWrong: return kImageSizeWrong;
    case ImageRead::Ok: break;
  }

  int32_t refused = 0;
  check(programmer.writeRegister(device, kFlashModeWhileWriting, kFlashModeRegister, refused));
  if (refused) return kRegisterWriteFailed;
  check(programmer.writeMemory(device, 0, image.data(), static_cast<uint32_t>(image.size()), refused));
  if (refused) return kFlashWriteFailed;
  check(programmer.writeRegister(device, kFlashModeAfterWriting, kFlashModeRegister, refused));
  if (refused) return kRegisterWriteFailed;
  orvelix::platform::sleepMs(100);
  check(programmer.writeRegister(device, kBootFromFlashCommand, kFlashCommandRegister, refused));
  if (refused) return kRegisterWriteFailed;
  orvelix::platform::sleepMs(100);
  return kProgrammed;
}

int32_t flashProgram(const char* path) {
  int32_t result = kNotRecognised;
  std::unique_ptr<FlashProgrammer> programmer;
  try {
    programmer = orvelix::flashprog::createFlashProgrammer();
  } catch (...) {
  }
  if (!programmer) return -1;

  try {
    DeviceNames names{};
    check(programmer->listDevices(names));
    const char* chosen = nullptr;
    for (const auto& name : names) {
      if (looksLikeBootAssistant(name)) {
        chosen = name;
        break;
      }
    }
    if (chosen == nullptr) return kNoDevice;

    DeviceHandle device = nullptr;
    check(programmer->openDevice(chosen, device));
    if (device == nullptr) return kNoDevice;
    // Closed on every way out, a component error included.
    tkl::ScopeExit close([&] { programmer->closeDevice(device); });
    result = programDevice(*programmer, device, path);
  } catch (...) {
    // A component error, or no memory for the image: the result reached so far.
  }
  return result;
}

}  // namespace

int32_t FlashProgramAT(const char* path) { return flashProgram(path); }
