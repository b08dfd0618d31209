/*
 * Builds one-line JSON answers by appending to a string: jsonString quotes and escapes text, and
 * JsonObject adds comma-separated members to a body that starts as "{" and gets its "}" only in
 * str().
 */
#include "sim/json.h"

#include <cstdio>

namespace orvelix::sim {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void JsonObject::key(std::string_view k) {
  // The body is only "{" until the first member is added, so a size above one means a comma must
  // separate the new member.
  if (body_.size() > 1) body_ += ',';
  body_ += jsonString(k);
  body_ += ':';
}

JsonObject& JsonObject::num(std::string_view k, int64_t value) {
  key(k);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::flag(std::string_view k, bool value) {
  key(k);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::text(std::string_view k, std::string_view value) {
  key(k);
  body_ += jsonString(value);
  return *this;
}

JsonObject& JsonObject::raw(std::string_view k, std::string_view json) {
  key(k);
  body_ += json;
  return *this;
}

std::string jsonError(std::string_view message) {
  return JsonObject().flag("ok", false).text("error", message).str();
}

}  // namespace orvelix::sim
