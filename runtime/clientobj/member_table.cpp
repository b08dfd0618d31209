/*
 * Reads introspection XML with a small tag scanner rather than a full XML parser. readTag cuts out
 * one tag with its quoted attributes, and parseMemberTable walks the tags in order, tracking
 * whether it is inside the class interface and which method is open. Each method's in arguments
 * and out result are collected into a MemberSignature, which is stored when the method closes
 * unless one of its types is not a value type.
 */
#include "runtime/clientobj/member_table.h"

#include "runtime/clientobj/names.h"

namespace orvelix::clientobj {
namespace {

struct Tag {
  std::string name;  // "method", "/method", "arg"
  std::map<std::string, std::string> attributes;
  bool selfClosing = false;
};

// The tag starting at xml[pos] == '<'; pos moves past it. Comments and declarations
// come back with an empty name.
Tag readTag(std::string_view xml, std::size_t& pos) {
  Tag tag;
  if (xml.substr(pos, 4) == "<!--") {
    auto end = xml.find("-->", pos);
    // An unterminated comment consumes the rest of the text, which ends the caller's loop.
    pos = end == std::string_view::npos ? xml.size() : end + 3;
    return tag;
  }
  auto end = xml.find('>', pos);
  if (end == std::string_view::npos) end = xml.size();
  std::string_view body = xml.substr(pos + 1, end - pos - 1);
  // With no '>' left, pos becomes xml.size() + 1; the caller's next find returns npos and the loop
  // stops.
  pos = end + 1;
  // The <?xml ...?> declaration and the DOCTYPE come back nameless and are ignored by the caller.
  if (body.empty() || body.front() == '!' || body.front() == '?') return tag;
  if (body.back() == '/') {
    tag.selfClosing = true;
    body.remove_suffix(1);
  }
  std::size_t i = 0;
  while (i < body.size() && body[i] != ' ' && body[i] != '\n' && body[i] != '\t') ++i;
  tag.name = std::string(body.substr(0, i));
  while (i < body.size()) {
    auto eq = body.find('=', i);
    // Each round reads one key="value" or key='value'; the first malformed attribute ends the
    // loop, keeping those already read.
    if (eq == std::string_view::npos || eq + 1 >= body.size()) break;
    const std::size_t keyBegin = body.find_first_not_of(" \t\r\n", i);
    if (keyBegin == std::string_view::npos || keyBegin >= eq) break;
    std::size_t keyEnd = eq;
    while (keyEnd > keyBegin && (body[keyEnd - 1] == ' ' || body[keyEnd - 1] == '\t')) --keyEnd;
    std::string key(body.substr(keyBegin, keyEnd - keyBegin));
    const char quote = body[eq + 1];
    auto close = body.find(quote, eq + 2);
    if ((quote != '"' && quote != '\'') || close == std::string_view::npos) break;
    tag.attributes[key] = std::string(body.substr(eq + 2, close - eq - 2));
    i = close + 1;
  }
  return tag;
}

}  // namespace

MemberTable parseMemberTable(std::string_view xml) {
  MemberTable table;
  const std::string prefix = objectInterface("");
  bool inClass = false;
  std::string method;
  MemberSignature signature;
  bool usable = true;
  auto finishMethod = [&] {
    if (!method.empty() && usable) table.members[method] = signature;
    method.clear();
  };
  for (std::size_t pos = xml.find('<'); pos < xml.size(); pos = xml.find('<', pos)) {
    Tag tag = readTag(xml, pos);
    if (tag.name == "interface") {
      const std::string& name = tag.attributes["name"];
      // com.brindell.Focuser qualifies, while com.brindell.ClassFactory and com.brindell.a.b do
      // not, since nothing may follow the class element.
      inClass = name.rfind(prefix, 0) == 0 && name != kFactoryInterface &&
                name.find('.', prefix.size()) == std::string::npos;
      if (inClass) table.className = name.substr(prefix.size());
    } else if (tag.name == "/interface") {
      inClass = false;
    } else if (inClass && tag.name == "method") {
      method = tag.attributes["name"];
      signature = {};
      usable = true;
      // A self-closing method such as Release has no args, so it is stored at once with an empty
      // signature.
      if (tag.selfClosing) finishMethod();
    } else if (inClass && tag.name == "/method") {
      finishMethod();
    } else if (inClass && !method.empty() && tag.name == "arg") {
      const std::string& code = tag.attributes["type"];
      auto type = code.size() == 1 ? typeFromSignatureCode(code[0]) : std::nullopt;
      // Only single-character type codes are accepted; an "as" argument marks the method unusable
      // and finishMethod leaves it out.
      if (!type) usable = false;
      else if (tag.attributes["direction"] == "out") signature.result = type;
      else signature.arguments.push_back(*type);
    }
  }
  return table;
}

}  // namespace orvelix::clientobj
