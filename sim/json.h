// A minimal JSON writer for the control socket's one-line answers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvelix::sim {

// Bytes >= 0x80 and control characters are escaped as \u00XX, so binary garbage
// received on the line is shown byte for byte.
std::string jsonString(std::string_view text);

class JsonObject {
 public:
  JsonObject& num(std::string_view key, int64_t value);
  JsonObject& flag(std::string_view key, bool value);
  JsonObject& text(std::string_view key, std::string_view value);
  JsonObject& raw(std::string_view key, std::string_view json);  // an already encoded value
  std::string str() const { return body_ + "}"; }

 private:
  void key(std::string_view k);
  std::string body_ = "{";
};

std::string jsonError(std::string_view message);

}  // namespace orvelix::sim
