// The control socket's commands (listed in orvelix-sim --help).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "sim/crc32.h"
#include "sim/json.h"
#include "sim/simulator.h"

namespace orvelix::sim {

namespace {
// Splits on any run of whitespace, so repeated blanks produce no empty words.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool toInt(const std::string& text, int64_t& out) {
  // The whole word must be a decimal int64: from_chars takes no leading '+' or blank, "12x" stops
  // early and fails the end check, and too large a number reports out of range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A register address or value as the boot assistant writes them: hex, no "0x".
bool toHex(const std::string& text, uint32_t& out) {
  // E.g. "FFFFF240" gives 0xFFFFF240; more than 32 bits is out of range and refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The text after the first word and one space, kept byte for byte (noise and raw
// replies may hold anything but a line end).
std::string restOf(const std::string& line) {
  // Splits at the first space, not the first whitespace as words() does, so the leading text must
  // be single-spaced for the first word to be cut off exactly.
  const size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::string hex32(uint32_t v) {
  char buf[16];
  // Always "0x" and eight uppercase digits, e.g. 512 gives "0x00000200", which fits the buffer
  // with its terminator.
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string ok() { return JsonObject().flag("ok", true).str(); }

// The object is taken by value, so the samba command's extra fields are kept and the image fields
// are appended after them; crc32 is given as eight lowercase hex digits.
std::string imageJson(JsonObject json, const std::string& image, size_t pages) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", crc32(image));
  return json.flag("ok", true)
      .num("pages", static_cast<int64_t>(pages))
      .num("size", static_cast<int64_t>(image.size()))
      .text("crc32", crc)
      .str();
}

// Always a new file: the path comes from whoever may use the control socket, so an
// existing file, or a link planted under that name, is never written through.
std::string saveImage(const std::string& path, const std::string& image) {
  // O_CREAT with O_EXCL fails when the name exists in any form, and the file is readable only by
  // its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return jsonError("cannot write a new file " + path + ": " + std::strerror(errno));
  size_t done = 0;
  // Loops because write may store only part of the image; an interrupted write is retried, while
  // any other error or a zero-byte write stops the loop.
  while (done < image.size()) {
    const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A short write or a failed close removes the file, so no truncated image is left under the
  // requested name.
  if (::close(fd) != 0 || done != image.size()) {
    ::unlink(path.c_str());
    return jsonError("cannot write " + path);
  }
  return ok();
}
}  // namespace

// The first branch whose verb and word count match wins; a wrong count falls through to the
// unknown-command error unless the verb has its own usage error (set, drop, split, baud).
std::string Simulator::control(const std::string& line) {
  const auto w = words(line);
  if (w.empty()) return jsonError("empty command");
  const std::string& verb = w[0];
  // Read once, so every change made by one command carries the same timestamp.
  const int64_t now = nowUs();
  int64_t a = 0, b = 0, c = 0;

  if (verb == "state" && w.size() == 1) return stateJson();
  if (verb == "frames" && w.size() == 1) return framesJson();
  if (verb == "frames" && w.size() == 2 && w[1] == "clear") {
    frames_.clear();
    return ok();
  }
  if (verb == "set" && w.size() >= 3) {
    // Only sensors 0 and 1 exist; the second number is the raw reading.
    if (w[1] == "temp" && w.size() == 4 && toInt(w[2], a) && (a == 0 || a == 1) && toInt(w[3], b)) {
      device_.setTemperature(static_cast<int>(a), static_cast<int32_t>(b), now);
      return ok();
    }
    // The port must lie in [0, kPorts).
    if (w[1] == "pos" && w.size() == 4 && toInt(w[2], a) && a >= 0 && a < Device::kPorts && toInt(w[3], b)) {
      device_.motor(static_cast<int>(a)).setPosition(static_cast<int32_t>(b), now);
      return ok();
    }
    if (w[1] == "version" && w.size() == 3 && toInt(w[2], a)) {
      device_.setVersion(static_cast<int32_t>(a));
      return ok();
    }
    // "off" removes the override for A B, and a number replaces it.
    if (w[1] == "analog" && w.size() == 5 && toInt(w[2], a) && toInt(w[3], b)) {
      if (w[4] == "off") device_.clearAnalogOverride(static_cast<int>(a), static_cast<int>(b));
      else if (toInt(w[4], c)) device_.setAnalogOverride(static_cast<int>(a), static_cast<int>(b), static_cast<int32_t>(c));
      else return jsonError("bad value");
      return ok();
    }
    return jsonError("usage: set temp S RAW | set pos PORT N | set version N | set analog A B VALUE|off");
  }
  if (verb == "unplug" && w.size() == 1) {
    // A restart in progress still happens; the device just stays away afterwards.
    if (phase_ == Phase::Draining) applySwitch();
    phase_ = Phase::Steady;
    disconnect();
    return ok();
  }
  if (verb == "replug" && w.size() == 1) {
    if (phase_ == Phase::Draining) applySwitch();
    phase_ = Phase::Steady;
    disconnect();
    // Returns the full state on success, so the caller learns the new pty path.
    return connect() ? stateJson() : jsonError("cannot create or register the pty");
  }
  if (verb == "drop" && w.size() == 2) {
    // The pending count is cleared first, so "drop on" and "drop off" also cancel it; "drop N"
    // leaves the dropAll setting as it was.
    faults_.dropNext = 0;
    if (w[1] == "on") faults_.dropAll = true;
    else if (w[1] == "off") faults_.dropAll = false;
    else if (toInt(w[1], a) && a >= 0) faults_.dropNext = static_cast<int>(a);
    else return jsonError("usage: drop N|on|off");
    return ok();
  }
  if (verb == "corrupt" && w.size() == 2 && toInt(w[1], a) && a >= 0) {
    faults_.corruptNext = static_cast<int>(a);
    return ok();
  }
  if (verb == "noise" && w.size() >= 2) {
    // Kept byte for byte, blanks included, unlike words().
    faults_.noise = restOf(line);
    return ok();
  }
  if (verb == "reply" && w.size() >= 2) {
    faults_.replaceNext = restOf(line);
    return ok();
  }
  if (verb == "error" && w.size() == 2 && w[1] == "off") {
    faults_.errorPrefix.clear();
    return ok();
  }
  // E.g. "error Get Value 5" stores the prefix "get value" and code 5: the text between the verb
  // and the last blank is lowercased.
  if (verb == "error" && w.size() >= 3 && toInt(w.back(), a)) {
    // Everything between the verb and the number is the prefix, spaces included.
    const std::string rest = restOf(line);
    faults_.errorPrefix = rest.substr(0, rest.rfind(' '));
    for (char& ch : faults_.errorPrefix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    faults_.errorCode = static_cast<int>(a);
    return ok();
  }
  if (verb == "echo-only" && w.size() >= 2) {
    // Only a lone "off" clears the prefix; "off" followed by more text becomes part of the prefix
    // itself.
    faults_.echoOnlyPrefix = w.size() == 2 && w[1] == "off" ? std::string() : restOf(line);
    for (char& ch : faults_.echoOnlyPrefix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ok();
  }
  if (verb == "split" && w.size() == 2) {
    // -1 marks splitting as off, since 0 is a valid delay.
    if (w[1] == "off") faults_.splitMs = -1;
    else if (toInt(w[1], a) && a >= 0) faults_.splitMs = static_cast<int>(a);
    else return jsonError("usage: split MS|off");
    return ok();
  }
  if (verb == "delay" && w.size() == 2 && toInt(w[1], a) && a >= 0) {
    faults_.delayMs = static_cast<int>(a);
    return ok();
  }
  if (verb == "baud") {
    // 0 turns throttling off; any value from 1 up to kMaxBaud is used as given.
    if (w.size() != 2 || !toInt(w[1], a) || a < 0 || a > kMaxBaud)
      return jsonError("usage: baud B (0: off; at most " + std::to_string(kMaxBaud) + ")");
    faults_.baud = static_cast<int>(a);
    return ok();
  }
  if (verb == "faults" && w.size() == 2 && w[1] == "off") {
    faults_.clear();
    return ok();
  }
  if (verb == "flash" && w.size() == 1) {
    const auto& store = device_.firmwareStore();
    // Reports the page count, size and CRC of the device's firmware store.
    return imageJson(JsonObject(), store.image(), store.pageCount());
  }
  if (verb == "flash" && w.size() >= 3 && w[1] == "save")
    return saveImage(line.substr(line.find("save") + 5), device_.firmwareStore().image());
  if (verb == "samba" && w.size() == 1) {
    std::string writes = "[";
    // Lists every register write the boot assistant received as an addr/value pair, both in hex32
    // form.
    for (const auto& wr : samba_.registerWrites()) {
      if (writes.size() > 1) writes += ',';
      writes += JsonObject().text("addr", hex32(wr.address)).text("value", hex32(wr.value)).str();
    }
    writes += "]";
    JsonObject json;
    json.raw("writes", writes).num("gpnvm", samba_.gpnvm());
    return imageJson(json, samba_.flashImage(), samba_.pagesWritten());
  }
  uint32_t address = 0, value = 0;
  // Address and value are bare hex as the boot assistant writes them; the set keeps a repeated
  // pair only once.
  if (verb == "samba" && w.size() == 4 && w[1] == "refuse" && toHex(w[2], address) && toHex(w[3], value)) {
    faults_.samba.refusedWrites.insert({address, value});
    return ok();
  }
  if (verb == "samba" && w.size() == 3 && w[1] == "lock" && toInt(w[2], a) && a >= 0) {
    faults_.samba.lockedPages.insert(static_cast<uint32_t>(a));
    return ok();
  }
  if (verb == "samba" && w.size() == 3 && w[1] == "unplug-after" && toInt(w[2], a) && a >= 0) {
    // Converted to an absolute page-write count, e.g. after 3 writes "unplug-after 2" unplugs at
    // write 5.
    faults_.samba.unplugAtPageWrite = samba_.pageWrites() + a;
    return ok();
  }
  if (verb == "samba" && w.size() >= 3 && w[1] == "save")
    return saveImage(line.substr(line.find("save") + 5), samba_.flashImage());
  if (verb == "quit" && w.size() == 1) {
    // Only a flag is set; the reply is still returned before anything stops.
    quit_ = true;
    return ok();
  }
  return jsonError("unknown control command: " + line);
}

std::string Simulator::stateJson() {
  const int64_t now = nowUs();
  std::string motors = "[";
  for (int p = 0; p < Device::kPorts; ++p) {
    Motor& m = device_.motor(p);
    // Each motor is advanced to the present first, so position and moving reflect the time
    // elapsed; this is why stateJson is not const.
    m.advance(now);
    const auto& s = m.settings;
    if (p > 0) motors += ',';
    motors += JsonObject()
                  .num("port", p)
                  .num("position", m.position())
                  .num("target", m.target())
                  .flag("moving", m.moving())
                  .num("physical", m.physical())
                  .num("speed", s.speedMs)
                  .num("movepow", s.movePower)
                  .num("stoppow", s.stopPower)
                  .num("model", s.model)
                  .num("halfstep", s.halfStep)
                  .num("wiremode", s.wireMode)
                  .raw("lsw", "[" + std::to_string(s.lswA) + "," + std::to_string(s.lswB) + "]")
                  .str();
  }
  motors += "]";
  std::string pins = "[";
  for (int p = 0; p < Device::kPorts; ++p) {
    // Produces one nested array of kPins pin values per port.
    pins += p ? ",[" : "[";
    for (int i = 0; i < Device::kPins; ++i) pins += (i ? "," : "") + std::to_string(device_.pin(p, i));
    pins += "]";
  }
  pins += "]";
  const int32_t version = device_.version();
  // The reported COM number follows the current mode, so the boot assistant appears under its own
  // port.
  const int com = mode_ == Mode::BootAssistant ? sambaComNumber_ : comNumber_;
  // Bootcode holds when the version's ten-thousands value is 1, and the model is its thousands
  // digit: 12345 gives bootcode true and model 2.
  return JsonObject()
      .flag("ok", true)
      .text("mode", modeName())
      .flag("connected", pty_.isOpen())
      .text("pty", pty_.isOpen() ? pty_.path() : "")
      .text("com", "COM" + std::to_string(com))
      .num("version", version)
      .flag("bootcode", version / 10000 == 1)
      .num("model", version / 1000 % 10)
      .raw("motors", motors)
      .raw("pins", pins)
      .raw("temps", "[" + std::to_string(device_.temperature(0, now)) + "," +
                        std::to_string(device_.temperature(1, now)) + "]")
      .raw("analog", "{\"1 8\":" + std::to_string(device_.analog(1, 8, now)) +
                         ",\"1 7\":" + std::to_string(device_.analog(1, 7, now)) + "}")
      .num("frames", static_cast<int64_t>(frames_.size()))
      .str();
}

std::string Simulator::framesJson() const {
  std::string list = "[";
  for (const auto& f : frames_) {
    if (list.size() > 1) list += ',';
    // jsonString escapes each recorded frame, so raw bytes cannot break the list.
    list += jsonString(f);
  }
  return JsonObject().flag("ok", true).raw("frames", list + "]").str();
}

}  // namespace orvelix::sim
