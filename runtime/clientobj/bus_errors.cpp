/*
 * Maps a D-Bus error name and message, plus the stage of the call, to the ClientError a client
 * sees.
 */
#include "runtime/clientobj/bus_errors.h"

#include "runtime/clientobj/names.h"

namespace orvelix::clientobj {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps at the end, so text shorter than the prefix just compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ClientError errorFromBus(std::string_view name, std::string_view message, CallStage stage) {
  // A name that codeOfErrorName recognizes keeps its code, with source and description split out
  // of the message.
  if (auto code = codeOfErrorName(name)) {
    SourcedText text = splitErrorMessage(message);
    return ClientError(*code, std::move(text.source), std::move(text.description));
  }
  const std::string source(name);
  const std::string words(message);
  const bool serverGone = name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                          name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
                          name == kNoReplyError || name == "org.freedesktop.DBus.Error.Disconnected";
  // Stage checks come first: ServiceUnknown during creation means the class is not registered,
  // while in an object call it becomes kServerUnavailable.
  if (stage == CallStage::Creation && (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                                       name == "org.freedesktop.DBus.Error.NameHasNoOwner")) {
    return ClientError(kClassNotRegistered, source, "Class not registered: " + words);
  }
  // Spawn errors are special only at creation; in an object call they end as kUnspecifiedFailure.
  if (stage == CallStage::Creation && startsWith(name, "org.freedesktop.DBus.Error.Spawn.")) {
    return ClientError(kServerExecFailure, source, "Server execution failed: " + words);
  }
  if (serverGone) {
    return ClientError(kServerUnavailable, source, "The program serving the object is gone: " + words);
  }
  if (name == kUnknownObjectError) return ClientError(kObjectDisconnected, source, words);
  if (name == kUnknownMethodError) return ClientError(kUnknownName, source, words);
  if (name == kInvalidArgsError) return ClientError(kTypeMismatch, source, words);
  return ClientError(kUnspecifiedFailure, source, words);
}

}  // namespace orvelix::clientobj
