// One request of orvelix-call, from its command line or from a script line:
//   get MEMBER [INDEX...] | put MEMBER [INDEX...] VALUE | call MEMBER [ARG...]
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelix::tools {

struct CallRequest {
  std::string busMember;           // get_Position, put_Names, Move
  std::vector<std::string> args;   // as text; typed by the member's signature
};

// Splits a script line into words: blanks separate, "double quotes" keep blanks, and
// inside them \" \\ \n stand for a quote, a backslash and a line feed. nullopt with
// `why` for an unterminated quote.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& why);

// The request of the words (verb first). nullopt with `why` for an unknown verb or a
// missing member.
std::optional<CallRequest> parseRequest(const std::vector<std::string>& words, std::string& why);

}  // namespace orvelix::tools
