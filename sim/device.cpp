/*
 * Interprets text commands for the simulated controller and holds its state. execute() splits a
 * payload into space-separated tokens and matches the first two, ignoring case, against a family
 * and verb in CommandTable. It then parses the remaining tokens as integers and runs the entry's
 * function, which reads or changes Device's private motors, pins, relays, sensors or firmware
 * store as a friend. Each Spec carries a bitmask saying under which firmware it exists. The chunk
 * upload bypasses the table because its last token is letters, not a number.
 */
#include "sim/device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace orvelix::sim {

namespace {

// start is the token's offset in the payload, so echoFor can cut the text where the fourth token
// begins.
struct Token {
  size_t start;
  std::string_view text;
};

// Only ' ' separates tokens, so a tab stays inside one; runs of spaces give no empty tokens.
// Example: " step  goto 1" yields step at 1, goto at 7 and 1 at 12.
std::vector<Token> tokenize(std::string_view payload) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < payload.size()) {
    while (i < payload.size() && payload[i] == ' ') ++i;
    const size_t start = i;
    while (i < payload.size() && payload[i] != ' ') ++i;
    if (i > start) tokens.push_back({start, payload.substr(start, i - start)});
  }
  return tokens;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Signed decimal that fits 32 bits, nothing else: "12x" or "" are not numbers.
bool parseInt(std::string_view text, int64_t& out) {
  // A leading '+' is dropped because from_chars accepts only a '-' sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Parsing into int32_t makes from_chars report out of range past 32 bits: 2147483648 fails,
  // -2147483648 passes.
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A partial parse is refused: for "12x" end stops at 'x', and for "" nothing is consumed.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// What one table entry returns: a value on success, or a nonzero error that execute() turns into
// an error reply; after asks for a restart once the reply is sent.
struct Result {
  std::string value;
  int error = 0;
  AfterReply after = AfterReply::Nothing;
};

Result ok(int64_t value) { return {std::to_string(value)}; }
Result fail(int code) { return {"", code}; }
bool inRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
// Ports 0 to kPorts - 1, that is 0, 1 and 2.
bool isPort(int64_t v) { return inRange(v, 0, Device::kPorts - 1); }

// Bit flags: kBoth has both bits set, so a single AND with the running firmware's bit tests
// whether an entry exists there.
enum Where { kApplication = 1, kBootCode = 2, kBoth = 3 };

}  // namespace

struct CommandTable {
  using Run = Result (*)(Device&, const std::vector<int64_t>&, int64_t nowUs);
  // argc counts the numeric arguments after the verb; a single run function serves all of them via
  // the args vector.
  struct Spec {
    std::string_view family;
    std::string_view verb;
    size_t argc;
    int where;
    Run run;
  };

  // A setter on a motor port: checks the port and the value's range, applies it.
  template <int64_t Lo, int64_t Hi, int32_t MotorSettings::*Field>
  static Result motorSetting(Device& d, const std::vector<int64_t>& a, int64_t) {
    // Both bounds are inclusive: "step movepow 0 1024" is taken, 1025 gives error 3.
    if (!isPort(a[0]) || !inRange(a[1], Lo, Hi)) return fail(kOutOfRange);
    d.motors_[a[0]].settings.*Field = static_cast<int32_t>(a[1]);
    return ok(0);
  }

  static Result relayBoard(int64_t board, int64_t channel) {
    return inRange(board, 0, Device::kRelayBoards - 1) && inRange(channel, 0, Device::kRelays - 1)
               ? Result{}
               : fail(kOutOfRange);
  }

  static const std::vector<Spec>& specs() {
    static const std::vector<Spec> table = {
        {"orvelix", "version", 0, kBoth, [](Device& d, const std::vector<int64_t>&, int64_t) { return ok(d.version()); }},
        {"orvelix", "echo", 0, kBoth, [](Device&, const std::vector<int64_t>&, int64_t) { return Result{"ok"}; }},
        {"orvelix", "samba", 1, kBoth,
         [](Device&, const std::vector<int64_t>& a, int64_t) {
           // Only argument 1 is accepted; the reply goes out first, then the caller enters the
           // boot assistant.
           if (a[0] != 1) return fail(kOutOfRange);
           return Result{"0", 0, AfterReply::EnterBootAssistant};
         }},
        {"orvelix", "bootfrom", 1, kBoth,
         [](Device&, const std::vector<int64_t>& a, int64_t) {
           // Only the two exact base addresses are accepted; anything else, even inside flash, is
           // error 5.
           if (a[0] == FirmwareStore::kFlashBase) return Result{"0", 0, AfterReply::RestartIntoBootCode};
           if (a[0] == FirmwareStore::kAppBase) return Result{"0", 0, AfterReply::RestartIntoApplication};
           return fail(kBadAddress);
         }},
        {"orvelix", "writefb", 1, kBootCode,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           // writePage refuses an address outside the application area or not on a page boundary.
           return d.store_.writePage(a[0]) ? ok(0) : fail(kBadAddress);
         }},
        {"step", "goto", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           d.motors_[a[0]].goTo(static_cast<int32_t>(a[1]), now);
           return ok(0);
         }},
        {"step", "getpos", 1, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           // The motor is advanced to now before its position is read, so polling reflects the
           // time that has passed.
           d.motors_[a[0]].advance(now);
           return ok(d.motors_[a[0]].position());
         }},
        {"step", "setpos", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           d.motors_[a[0]].setPosition(static_cast<int32_t>(a[1]), now);
           return ok(0);
         }},
        {"step", "speed", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0]) || !inRange(a[1], 0, 65535)) return fail(kOutOfRange);
           d.motors_[a[0]].setSpeed(static_cast<int32_t>(a[1]), now);
           return ok(0);
         }},
        {"step", "stop", 1, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           d.motors_[a[0]].stop(now);
           return ok(0);
         }},
        {"step", "ismoving", 1, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           d.motors_[a[0]].advance(now);
           return ok(d.motors_[a[0]].moving() ? 1 : 0);
         }},
        {"step", "movepow", 2, kApplication, &motorSetting<0, 1024, &MotorSettings::movePower>},
        {"step", "stoppow", 2, kApplication, &motorSetting<0, 1024, &MotorSettings::stopPower>},
        {"step", "model", 2, kApplication, &motorSetting<0, 255, &MotorSettings::model>},
        {"step", "halfstep", 2, kApplication, &motorSetting<0, 1, &MotorSettings::halfStep>},
        {"step", "wiremode", 2, kApplication, &motorSetting<0, 255, &MotorSettings::wireMode>},
        {"step", "lsw", 3, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           if (!isPort(a[0])) return fail(kOutOfRange);
           // The two limit-switch values are stored as given; only the port is checked.
           d.motors_[a[0]].settings.lswA = static_cast<int32_t>(a[1]);
           d.motors_[a[0]].settings.lswB = static_cast<int32_t>(a[2]);
           return ok(0);
         }},
        {"read", "temps", 1, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!inRange(a[0], 0, 1)) return fail(kOutOfRange);
           // Sensor 0 is the internal and sensor 1 the external one, as the constructor sets them
           // up.
           return ok(d.temperature(static_cast<int>(a[0]), now));
         }},
        {"read", "an", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t now) {
           if (!inRange(a[0], 0, 3) || !inRange(a[1], 0, 15)) return fail(kOutOfRange);
           return ok(d.analog(static_cast<int>(a[0]), static_cast<int>(a[1]), now));
         }},
        {"read", "dig", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           if (!isPort(a[0]) || !inRange(a[1], 0, Device::kPins - 1)) return fail(kOutOfRange);
           return ok(d.pins_[a[0]][a[1]]);
         }},
        {"write", "dig", 3, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           if (!isPort(a[0]) || !inRange(a[1], 0, Device::kPins - 1) || !inRange(a[2], 0, 1))
             return fail(kOutOfRange);
           d.pins_[a[0]][a[1]] = static_cast<int32_t>(a[2]);
           return ok(0);
         }},
        {"relio", "snanrd", 2, kApplication,
         [](Device&, const std::vector<int64_t>& a, int64_t) {
           // These two reads only validate board and channel and always answer 0.
           auto r = relayBoard(a[0], a[1]);
           return r.error ? r : ok(0);
         }},
        {"relio", "sndgrd", 2, kApplication,
         [](Device&, const std::vector<int64_t>& a, int64_t) {
           auto r = relayBoard(a[0], a[1]);
           return r.error ? r : ok(0);
         }},
        {"relio", "rldgrd", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           auto r = relayBoard(a[0], a[1]);
           return r.error ? r : ok(d.relays_[a[0]][a[1]]);
         }},
        {"relio", "rlset", 3, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           auto r = relayBoard(a[0], a[1]);
           if (r.error || !inRange(a[2], 0, 1)) return fail(kOutOfRange);
           d.relays_[a[0]][a[1]] = static_cast<int32_t>(a[2]);
           // Answers the value just set, so "rlset 0 3 1" replies 1.
           return ok(a[2]);
         }},
        {"relio", "rlchg", 2, kApplication,
         [](Device& d, const std::vector<int64_t>& a, int64_t) {
           auto r = relayBoard(a[0], a[1]);
           if (r.error) return r;
           int32_t& relay = d.relays_[a[0]][a[1]];
           // Toggles the relay, and the answer is its new state.
           relay = relay ? 0 : 1;
           return ok(relay);
         }},
    };
    return table;
  }

  // "orvelix stofb <offset> <letters>": the echo carries "0" in place of the letters,
  // which keeps the reply short whatever the chunk size.
  static Outcome storeChunk(Device& d, const std::string& payload, const std::vector<Token>& tokens) {
    // A malformed upload echoes the payload as received, letters included.
    if (tokens.size() != 4) return Device::errorReply(payload, kBadArguments);
    int64_t offset;
    if (!parseInt(tokens[2].text, offset)) return Device::errorReply(Device::echoFor(payload), kBadArguments);
    Outcome out{Device::echoFor(payload), ""};
    size_t stored = 0;
    switch (d.store_.storeChunk(offset, tokens[3].text, stored)) {
      // The value is the number of data bytes stored, without the two checksum bytes.
      case FirmwareStore::ChunkResult::Ok: out.value = std::to_string(stored); break;
      case FirmwareStore::ChunkResult::BadLetters:
      case FirmwareStore::ChunkResult::BadChecksum: out.value = "error " + std::to_string(kBadChunk); break;
      case FirmwareStore::ChunkResult::OutsidePage: out.value = "error " + std::to_string(kBadAddress); break;
    }
    return out;
  }
};

int32_t TemperatureSensor::read(int64_t nowUs, double timeScale) const {
  // Elapsed simulated minutes: 30 s of real time at timeScale 2 is 1 minute, so a drift of 3 adds
  // 3 to raw; the product is truncated toward zero.
  const double minutes = static_cast<double>(nowUs - sinceUs) / 60e6 * timeScale;
  return raw + static_cast<int32_t>(driftPerMinute * minutes);
}

// The boot version is 10000 plus the last four digits of the application version: 1105 gives
// 11105.
Device::Device(const DeviceConfig& config, int64_t nowUs)
    : config_(config),
      appVersion_(config.version),
      bootVersion_(10000 + config.version % 10000),
      motors_{Motor(config.timeScale), Motor(config.timeScale), Motor(config.timeScale)} {
  // Both sensors share one drift rate and measure it from construction time until setTemperature
  // moves sinceUs.
  temps_[0] = {config.tempInt, config.tempDriftPerMinute, nowUs};
  temps_[1] = {config.tempExt, config.tempDriftPerMinute, nowUs};
}

std::string Device::echoFor(const std::string& payload) {
  const auto tokens = tokenize(payload);
  if (tokens.size() == 4 && equalsIgnoringCase(tokens[0].text, "orvelix") &&
      equalsIgnoringCase(tokens[1].text, "stofb"))
    return payload.substr(0, tokens[3].start) + "0";
  return payload;
}

Outcome Device::errorReply(const std::string& payload, int code) {
  return {payload, "error " + std::to_string(code)};
}

Outcome Device::execute(const std::string& payload, int64_t nowUs) {
  const auto tokens = tokenize(payload);
  // One word or none cannot name a family and verb, so it is answered as unknown.
  if (tokens.size() < 2) return errorReply(payload, kUnknownCommand);
  const int where = firmware_ == Firmware::BootCode ? kBootCode : kApplication;
  // The upload exists only in boot code; under the application it falls to the table, finds no
  // entry and gets error 1.
  if (where == kBootCode && equalsIgnoringCase(tokens[0].text, "orvelix") &&
      equalsIgnoringCase(tokens[1].text, "stofb"))
    return CommandTable::storeChunk(*this, payload, tokens);
  for (const auto& spec : CommandTable::specs()) {
    if (!equalsIgnoringCase(tokens[0].text, spec.family) || !equalsIgnoringCase(tokens[1].text, spec.verb))
      continue;
    // A command the running firmware lacks stops the search and is answered as unknown, like one
    // that does not exist.
    if (!(spec.where & where)) break;
    // The count is checked before parsing: "step goto 1" gets error 2 even though 1 is a number.
    if (tokens.size() - 2 != spec.argc) return errorReply(payload, kBadArguments);
    std::vector<int64_t> args;
    for (size_t i = 2; i < tokens.size(); ++i) {
      int64_t v;
      if (!parseInt(tokens[i].text, v)) return errorReply(payload, kBadArguments);
      args.push_back(v);
    }
    Result r = spec.run(*this, args, nowUs);
    if (r.error) return errorReply(payload, r.error);
    // after goes back to the caller, which acts on it once the reply frame is out.
    return {payload, r.value, r.after};
  }
  return errorReply(payload, kUnknownCommand);
}

void Device::restart(Firmware firmware, int64_t nowUs) {
  firmware_ = firmware;
  // The firmware starts from scratch: counters and settings are gone (the host has
  // to send them again), but the mechanism stays where it physically stopped.
  for (auto& m : motors_) {
    // Counters go to zero without moving anything; relays, temperatures, analog overrides and the
    // firmware store are not touched here.
    m.setPosition(0, nowUs);
    m.settings = MotorSettings{};
  }
  for (auto& port : pins_) port.fill(0);
}

int32_t Device::version() const { return firmware_ == Firmware::BootCode ? bootVersion_ : appVersion_; }

// Under boot code only the boot version changes; setting the application version also recomputes
// the boot version from its last four digits.
void Device::setVersion(int32_t version) {
  if (firmware_ == Firmware::BootCode) {
    bootVersion_ = version;
  } else {
    appVersion_ = version;
    bootVersion_ = 10000 + version % 10000;
  }
}

int32_t Device::temperature(int sensor, int64_t nowUs) const {
  // sensor must be 0 or 1; the table checks this before calling.
  return temps_[sensor].read(nowUs, config_.timeScale);
}

void Device::setTemperature(int sensor, int32_t raw, int64_t nowUs) {
  temps_[sensor].raw = raw;
  temps_[sensor].sinceUs = nowUs;
}

int32_t Device::analog(int a, int b, int64_t nowUs) {
  // An override takes precedence over any simulated reading, wheel sensors included.
  auto it = analogOverride_.find({a, b});
  if (it != analogOverride_.end()) return it->second;
  // The filter-wheel index sensors: (1, 8) watches the MAIN wheel, (1, 7) the EXP wheel.
  if (a == 1 && (b == 8 || b == 7)) {
    Motor& m = motors_[b == 8 ? 0 : 1];
    m.advance(nowUs);
    return wheelSensorReading(config_.wheel, m.physical());
  }
  // Every other channel without an override reads 0.
  return 0;
}

}  // namespace orvelix::sim
