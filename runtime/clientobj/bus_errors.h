// The one place where a D-Bus error becomes the ClientError a client sees.
//
// A driver's own error (com.brindell.Error.E<code>) keeps its code, source and
// description. Failures of the bus or of the call itself get the code a COM client
// sees for the same failure, with the D-Bus error name as source and the bus's (or the
// server's) words as description, so every failure reads "code, source, description".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/clientobj/client_error.h"

namespace orvelix::clientobj {

inline constexpr std::uint32_t kClassNotRegistered = 0x80040154;   // REGDB_E_CLASSNOTREG
inline constexpr std::uint32_t kServerExecFailure = 0x80080005;    // CO_E_SERVER_EXEC_FAILURE
inline constexpr std::uint32_t kServerUnavailable = 0x800706BA;    // RPC_S_SERVER_UNAVAILABLE
inline constexpr std::uint32_t kObjectDisconnected = 0x80010108;   // RPC_E_DISCONNECTED
inline constexpr std::uint32_t kUnknownName = 0x80020006;          // DISP_E_UNKNOWNNAME
inline constexpr std::uint32_t kTypeMismatch = 0x80020005;         // DISP_E_TYPEMISMATCH
inline constexpr std::uint32_t kInvalidArgument = 0x80070057;      // E_INVALIDARG
inline constexpr std::uint32_t kUnspecifiedFailure = 0x80004005;   // E_FAIL

// Standard D-Bus error names the server answers with.
inline constexpr std::string_view kUnknownMethodError = "org.freedesktop.DBus.Error.UnknownMethod";
inline constexpr std::string_view kUnknownObjectError = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr std::string_view kInvalidArgsError = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr std::string_view kNoReplyError = "org.freedesktop.DBus.Error.NoReply";

enum class CallStage {
  Creation,  // CreateInstance through the class's well-known name (may start the program)
  Object,    // a call on an object the client holds
};

ClientError errorFromBus(std::string_view name, std::string_view message, CallStage stage);

}  // namespace orvelix::clientobj
