// What a client learns from an object's introspection text: its class and the
// argument and result types of each member, so that text (a command line, a script
// line) can be turned into correctly typed calls.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clientobj/value.h"

namespace orvelix::clientobj {

struct MemberSignature {
  std::vector<ValueType> arguments;
  std::optional<ValueType> result;
};

struct MemberTable {
  std::string className;                           // "Focuser"
  std::map<std::string, MemberSignature> members;  // by bus member name: get_Position, Move, Release
};

// Reads the com.brindell.<Class> interface of an introspection text. Members with a
// type outside the five value types are left out.
MemberTable parseMemberTable(std::string_view xml);

}  // namespace orvelix::clientobj
