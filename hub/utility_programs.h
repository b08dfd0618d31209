// The utility programs the hub starts for the controller's ports, and the list of them
// that the configuration offers.
//
// The utility list "utilprog.ini": the programs the configuration offers for the MAIN,
// EXP and THIRD ports. One entry per line,
//   MAIN,<command line>,<display name>     (EXP and THIRD likewise)
// the keyword compared ignoring case, the character after it not looked at, the
// command line up to the next comma (so it cannot hold one), the display name the
// rest of the line (it may). Lines starting with "#" are comments; other lines are
// ignored. A keyword line without the comma after its command line ends the reading
// there: the entries read so far stay, but none is selected.
//
// Read from the hub's own folder; where there is none (an installed folder is usually
// read-only), from $XDG_CONFIG_HOME/orvelix/. A file that is not a regular file, or
// that another user could have written, is not read: its lines are started as
// programs.
#pragma once
#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "hub/hub_state.h"

namespace orvelix::hub {

inline constexpr char kUtilityListName[] = "utilprog.ini";

struct UtilityProgram {
  std::string name;     // shown in the list
  std::string command;  // started
};

struct UtilityList {
  std::array<std::vector<UtilityProgram>, kUtilityPorts> programs;  // MAIN, EXP, THIRD
  // Per port the last entry whose command line equals the port's current program
  // exactly (case counts); none when no entry does or the reading ended early.
  std::array<std::optional<std::size_t>, kUtilityPorts> selected;
};

UtilityList ParseUtilityList(std::istream& lines, const std::array<std::string, kUtilityPorts>& current);

// The file that is read: beside the program, else in the user's configuration; ""
// when neither exists.
std::string UtilityListPath();
// The list from `path`; empty when it is missing or not safe to read.
UtilityList ReadUtilityList(const std::string& path, const std::array<std::string, kUtilityPorts>& current);

// Starts a utility program's command line, in a normal or minimized window without
// focus; false when it could not be started (a missing program, an empty command).
bool StartUtilityProgram(const std::string& command, bool minimized);

}  // namespace orvelix::hub
