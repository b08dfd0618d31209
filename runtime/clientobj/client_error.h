// The error a driver raises to the client whose call is running: a code in the drivers'
// range (0x80040402..0x80040406), a source and a description, exactly as the client sees
// them. Thrown by a member's handler (or by ReportError in a program started by a client)
// and turned into the client's error by the client-object layer.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvelix::clientobj {

class ClientError : public std::runtime_error {
 public:
  ClientError(std::uint32_t code, std::string source, std::string description)
      : std::runtime_error(description),
        code_(code),
        source_(std::move(source)),
        description_(std::move(description)) {}

  std::uint32_t code() const { return code_; }
  const std::string& source() const { return source_; }
  // May hold line feeds ("Component or DLL missing\nFailed to load libtkl.so").
  const std::string& description() const { return description_; }

 private:
  std::uint32_t code_;
  std::string source_;
  std::string description_;
};

}  // namespace orvelix::clientobj
