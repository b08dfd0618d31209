/*
 * Turns argv into an Options record. The value-less flags are matched first, and every other
 * argument is looked up in a table of setters that parse the value and store it straight into the
 * record. Values come as "--name=value" or as the next argument. Checks on the wheel geometry, the
 * restart gap and the baud rate run once all arguments are in. The number parsers accept a value
 * only when the whole text is a number. helpText is the usage text printed for --help or after a
 * bad option.
 */
#include "sim/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

#include "sim/output_queue.h"

namespace orvelix::sim {

namespace {
// T is deduced from the field it writes into, so each field gets its own range check: a value that
// does not fit T fails instead of being truncated.
template <typename T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
  // With base 16 an optional 0x/0X prefix is dropped first, so "0x1F" and "1F" both read as 31.
  // from_chars itself takes no prefix, no leading "+" and no spaces.
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // Succeeds only when every character was consumed. "12x" stops early and fails, empty text fails
  // with invalid_argument, and a minus sign is refused for an unsigned T.
  return ec == std::errc() && end == text.data() + text.size();
}

// Infinities and NaN would turn into undefined step counts and readings.
bool parseDouble(const std::string& text, double& out) {
  // strtod skips leading whitespace and reads as much as it can, so " 2" is accepted. Trailing
  // text such as "2x" leaves end on the "x" and is rejected.
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The empty check is needed because for "" strtod returns 0 with end at the terminator, which
  // would otherwise pass. "inf" and "nan" parse but fail isfinite.
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

// Options that are not given keep the defaults already in `o`. The first bad argument stops
// parsing with `error` set. --help only sets a flag, so an unknown option after it still fails.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  using Setter = std::function<bool(const std::string&)>;
  // Wraps a reference to a field in a setter. The setters write directly into `o`, which outlives
  // the map because both live only for this call.
  auto integer = [](auto& field) {
    return Setter([&field](const std::string& v) { return parseNumber(v, field); });
  };
  // Parsed into a local so that o.newVersion stays empty unless a valid number was given.
  int32_t newVersion = 0;
  // Each setter returns false on a value it rejects, e.g. an empty --control path or a
  // --time-scale of 0 or below. A name given twice runs its setter again, so the last value wins.
  const std::map<std::string, Setter> withValue = {
      {"--version", integer(o.device.version)},
      {"--new-version", [&](const std::string& v) {
         if (!parseNumber(v, newVersion)) return false;
         o.newVersion = newVersion;
         return true;
       }},
      {"--com", integer(o.comNumber)},
      {"--control", [&](const std::string& v) { o.controlPath = v; return !v.empty(); }},
      {"--time-scale", [&](const std::string& v) { return parseDouble(v, o.device.timeScale) && o.device.timeScale > 0; }},
      {"--temp-int", integer(o.device.tempInt)},
      {"--temp-ext", integer(o.device.tempExt)},
      {"--temp-drift", [&](const std::string& v) { return parseDouble(v, o.device.tempDriftPerMinute); }},
      {"--wheel-slots", integer(o.device.wheel.slots)},
      {"--wheel-steps-per-slot", integer(o.device.wheel.stepsPerSlot)},
      {"--mark-width", integer(o.device.wheel.markWidth)},
      {"--double-mark-gap", integer(o.device.wheel.doubleMarkGap)},
      {"--restart-gap", integer(o.restartGapMs)},
      {"--baud", integer(o.baud)},
      {"--samba-chipid", [&](const std::string& v) { return parseNumber(v, o.sambaChipId, 16); }},
  };
  // Argument 0 is the program name.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // --help, -h and --boot take no value and are not in the table, so "--help=x" ends as an
    // unknown option.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--boot") {
      o.startInBootCode = true;
      continue;
    }
    // Splits at the first "=": "--baud=9600" gives name "--baud" and value "9600", and
    // "--control=a=b" gives value "a=b".
    std::string name = arg, value;
    const size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    // The lookup uses only the part before "=", so the error message still shows the whole
    // argument.
    auto it = withValue.find(name);
    if (it == withValue.end()) {
      error = "unknown option " + arg;
      return false;
    }
    // Without "=", the next argument is the value, even one starting with "--". So "--control
    // --boot" sets the control path to "--boot". An explicit "--name=" gives an empty value and
    // consumes nothing.
    if (eq == std::string::npos) {
      if (i + 1 >= argc) {
        error = "missing value for " + name;
        return false;
      }
      // Consumed here, so the loop's ++i moves past the value.
      value = argv[++i];
    }
    // The error names the option by its bare name and repeats the value as given.
    if (!it->second(value)) {
      error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  // Runs after all arguments so it sees the final values whatever their order. For example,
  // "--wheel-slots 0" parses as a number but fails here.
  const auto& w = o.device.wheel;
  if (w.slots < 1 || w.stepsPerSlot < 1 || w.markWidth < 1 || o.restartGapMs < 0) {
    error = "wheel geometry and restart gap must be positive";
    return false;
  }
  // kMaxBaud comes from output_queue.h. 0 is accepted and means the slow line is off; a negative
  // value is refused.
  if (o.baud < 0 || o.baud > kMaxBaud) {
    error = "--baud must be 0 (off) or up to " + std::to_string(kMaxBaud);
    return false;
  }
  return true;
}

// The usage text is a raw string literal, so backslashes in the registry paths are printed as
// written. main sends it to stdout for --help and to stderr after an option error.
std::string helpText() {
  return R"HELP(Usage: orvelix-sim [options]

The Orvelix controller in software, behind a pseudo-terminal. It registers the
pty as a USB "Orvelix" serial port in the registry store
(HKLM\SYSTEM\CurrentControlSet\Enum\USB\VID_2E8A&PID_F00D\SIM<pid> and a
HKLM\HARDWARE\DEVICEMAP\SERIALCOMM mapping), answers the controller's command
frames, and removes the registration when it ends (also on SIGTERM / SIGINT).
On start it prints, one per line: "pty /dev/pts/N", "com COMn",
"control <socket path>", "ready".

Options:
  --version N            firmware version number (default 1105: model 1 "Orvelix", 1.0.5).
                         Digits: ten-thousands 1 = boot code, thousands = hardware model,
                         then major, minor, patch.
  --new-version N        version reported after the next "orvelix bootfrom 1114112"
  --boot                 start in the boot code (version 1xxxx)
  --com N                use COMN (default: the first number from 50 on that no
                         SERIALCOMM mapping uses); kept across restarts and replugs
  --control PATH         control socket (default $XDG_RUNTIME_DIR/orvelix/sim-<pid>.sock);
                         only a socket of ours left there is replaced, nothing else
  --time-scale F         motion runs F times faster than the wall clock (default 1)
  --temp-int RAW         raw reading of the internal sensor (default 511)
  --temp-ext RAW         raw reading of the external sensor (default 334)
  --temp-drift R         both sensors drift by R raw units per (scaled) minute (default 0)
  --restart-gap MS       how long the device is gone while it restarts (default 700)
  --baud B               slow line: reply bytes paced at B/10 bytes per second (default 0:
                         off; at most 10000000)
  --samba-chipid HEX     chip identification word of the boot assistant (default 27550940)

Filter wheel (index sensor on analog input (1, 8) for the MAIN motor, port 0, and
(1, 7) for the EXP motor, port 1):
  --wheel-slots N            slots on the wheel (default 5)
  --wheel-steps-per-slot S   motor steps from one slot to the next (default 300)
  --mark-width W             width of an index mark in steps (default 8)
  --double-mark-gap G        slot 1's second mark starts G steps above its first (default 30)
  The wheel turns once every N*S steps. The sensor follows the mechanism, not the
  position count: "step setpos" does not move the marks. At wheel offset
  -(k-1)*S (modulo N*S) slot k has a mark W steps wide; slot 1 has a second one
  at +G. So turning toward lower positions meets slots 1, 2, ..., N, 1 in turn,
  and slot 1 shows two marks G steps apart. On a mark the input reads 1010,
  elsewhere 120. At start position 0 stands on slot 1's first mark.

Commands (frames "!" text "#", matched ignoring case; the reply is "!" + the
command text exactly as received + ":" + value + "#"):
  orvelix version | orvelix echo (":ok") | orvelix samba 1 | orvelix bootfrom ADDR
  orvelix stofb OFFSET LETTERS (boot code; the reply echoes "orvelix stofb OFFSET 0"
    and gives the number of bytes stored) | orvelix writefb ADDR (boot code)
  step goto|setpos|speed|wiremode|movepow|stoppow|model|halfstep PORT N
  step getpos|stop|ismoving PORT | step lsw PORT A B
  read temps 0|1 | read an A B | read dig PORT PIN | write dig PORT PIN 0|1
  relio snanrd|sndgrd|rldgrd|rlchg BOARD CH | relio rlset BOARD CH 0|1
  Ports 0..2, pins 0..7, powers 0..1024, relay boards 0..3 with channels 0..7.
  Setters answer 0; getpos the position; ismoving 1 or 0.
  bootfrom 1048576 (0x100000) restarts into the boot code, 1114112 (0x110000) into
  the application; the pty disappears for the restart gap and comes back under a
  new path with the same COM name. "orvelix samba 1" comes back as the boot
  assistant's port (VID_03EB&PID_6124, "AT91 USB to Serial Converter (COMm)")
  speaking its monitor protocol (N# T# V# w W S R G#); G# returns to the controller.
  R reads at most to the end of the flash or SRAM it starts in, nothing elsewhere.
  The boot code knows only version, echo, samba, bootfrom, stofb and writefb.
  Error replies ":error N": 1 unknown command, 2 wrong argument count or not a
  number, 3 out of range, 4 bad chunk letters or checksum, 5 bad flash address/offset.

Control socket (one command per line, one JSON line back: {"ok":true,...} or
{"ok":false,"error":"..."}; private to the user who started the simulator; a client
that lets more than 4 MiB of answers pile up unread is disconnected):
  state                      motors, pins, temps, firmware, mode, pty, com, connected
  frames | frames clear      received frames, oldest first (last 1000)
  set temp 0|1 RAW           set pos PORT N           set version N
  set analog A B VALUE|off   override (or stop overriding) an analog input
  unplug | replug            the pty goes away / comes back under a new path
  drop N | drop on | drop off   swallow the next N replies, or all
  corrupt N                  garble the next N replies (still frames, never matching)
  noise TEXT                 send TEXT before the next reply
  reply TEXT                 send TEXT instead of the next reply
  error PREFIX N | error off   commands starting with PREFIX get ":error N"
  echo-only PREFIX | echo-only off   those get an echo without ":" and value
  split MS | split off       replies go out in two writes MS apart
  delay MS                   every reply waits MS (0: off)
  baud B                     slow line (0: off; at most 10000000)
  samba refuse ADDR VALUE    the boot assistant does not take that register write (hex):
                             a register keeps its old value, a flash command ends with
                             the programming-error bit of the flash status
  samba lock PAGE            writing flash page PAGE (0 = first) ends with the flash
                             status's lock-error bit; nothing is written
  samba unplug-after N       the boot assistant's port goes away once it has written N
                             more flash pages (a cable pulled while programming)
  faults off                 all of the above off
  flash                      stored application image: pages, size, crc32
  flash save PATH            write the stored application image to a new file PATH
  samba                      boot assistant: register writes in order, gpnvm, flash pages,
                             size, crc32
  samba save PATH            write the boot assistant's flash to a new file PATH
  quit                       end the simulator
)HELP";
}

}  // namespace orvelix::sim
