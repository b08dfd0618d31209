// The controller's state and its answers to command frames.
//
// A reply echoes the command text exactly as it came and adds ":" and a value;
// a refused command gets ":error <n>" instead of the value:
//   1  unknown command (or one the running firmware does not have)
//   2  wrong number of arguments, or an argument that is not a number
//   3  argument out of range (port, pin, channel, sensor, power, flag)
//   4  firmware chunk with bad letters or a wrong checksum
//   5  flash address or page offset outside the application area
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "sim/firmware_store.h"
#include "sim/motor.h"
#include "sim/wheel_sensor.h"

namespace orvelix::sim {

enum class Firmware { Application, BootCode };

// What the controller does once its reply is on the line.
enum class AfterReply { Nothing, RestartIntoBootCode, RestartIntoApplication, EnterBootAssistant };

struct Outcome {
  std::string echo;   // the command text as it will be echoed
  std::string value;  // what follows the ":"
  AfterReply after = AfterReply::Nothing;
  std::string frame() const { return "!" + echo + ":" + value + "#"; }
};

enum ErrorCode { kUnknownCommand = 1, kBadArguments = 2, kOutOfRange = 3, kBadChunk = 4, kBadAddress = 5 };

struct TemperatureSensor {
  int32_t raw = 0;
  double driftPerMinute = 0;  // raw units per simulated minute
  int64_t sinceUs = 0;
  int32_t read(int64_t nowUs, double timeScale) const;
};

struct DeviceConfig {
  int32_t version = 1105;
  double timeScale = 1.0;
  WheelGeometry wheel;
  int32_t tempInt = 511;
  int32_t tempExt = 334;
  double tempDriftPerMinute = 0;
};

class Device {
 public:
  static constexpr int kPorts = 3;
  static constexpr int kPins = 8;
  static constexpr int kRelayBoards = 4;
  static constexpr int kRelays = 8;

  Device(const DeviceConfig& config, int64_t nowUs);

  Outcome execute(const std::string& payload, int64_t nowUs);
  // The text a reply echoes: the command itself, except that a chunk's letters are
  // echoed as "0".
  static std::string echoFor(const std::string& payload);
  static Outcome errorReply(const std::string& payload, int code);

  // Restarts: the application keeps its version; the boot code reports 1xxxx with
  // the same hardware model and version digits.
  void restart(Firmware firmware, int64_t nowUs);
  Firmware firmware() const { return firmware_; }
  int32_t version() const;
  void setVersion(int32_t version);

  Motor& motor(int port) { return motors_[port]; }
  int32_t pin(int port, int pin) const { return pins_[port][pin]; }
  int32_t temperature(int sensor, int64_t nowUs) const;
  void setTemperature(int sensor, int32_t raw, int64_t nowUs);
  int32_t analog(int a, int b, int64_t nowUs);
  void setAnalogOverride(int a, int b, int32_t value) { analogOverride_[{a, b}] = value; }
  void clearAnalogOverride(int a, int b) { analogOverride_.erase({a, b}); }
  const FirmwareStore& firmwareStore() const { return store_; }
  FirmwareStore& firmwareStore() { return store_; }
  const DeviceConfig& config() const { return config_; }

 private:
  friend struct CommandTable;

  DeviceConfig config_;
  Firmware firmware_ = Firmware::Application;
  int32_t appVersion_;
  int32_t bootVersion_;
  std::array<Motor, kPorts> motors_;
  std::array<std::array<int32_t, kPins>, kPorts> pins_{};
  std::array<TemperatureSensor, 2> temps_;
  std::array<std::array<int32_t, kRelays>, kRelayBoards> relays_{};
  std::map<std::pair<int, int>, int32_t> analogOverride_;
  FirmwareStore store_;
};

}  // namespace orvelix::sim
