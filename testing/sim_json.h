// Reading the simulator's control answers: one-line JSON objects of flat values and
// arrays of strings, read without a JSON library. A key is found wherever it first
// occurs in the line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelix::testing {

std::optional<int64_t> jsonNumber(const std::string& json, std::string_view key);
std::optional<bool> jsonFlag(const std::string& json, std::string_view key);
// The string's text with its escapes undone (\u00XX gives that byte).
std::optional<std::string> jsonString(const std::string& json, std::string_view key);
// The strings of an array of strings, or of the string values of an array of objects
// ({"addr":"0x1","value":"0x2"} gives "addr", "0x1", "value", "0x2").
std::vector<std::string> jsonStringArray(const std::string& json, std::string_view key);
// The number arrays of an array of number arrays ("pins":[[0,1],[1,0]]).
std::vector<std::vector<int64_t>> jsonNumberArrays(const std::string& json, std::string_view key);

}  // namespace orvelix::testing
