// orvelix-reg: reads and writes the registry store from the command line.
//
// Exit status: 0 done; 1 the key or value is missing; 2 bad usage; 3 the store cannot
// be used (the reason goes to stderr).
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_path.h"

namespace {

using orvelix::platform::Hive;
using orvelix::platform::parseRootedKey;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;
using orvelix::platform::RootedKey;

constexpr int kMissing = 1;
constexpr int kBadUsage = 2;
constexpr int kStoreFailed = 3;

constexpr const char* kUsage =
    "usage: orvelix-reg set    KEY NAME DATA   a text value (NAME \"\" is the default value); creates KEY\n"
    "       orvelix-reg get    KEY NAME        prints DATA\n"
    "       orvelix-reg delete KEY [NAME]      one value, or KEY with all its subkeys\n"
    "       orvelix-reg list   KEY             subkeys (ending in \\), then NAME=DATA lines\n"
    "       orvelix-reg export [KEY]           everything below KEY (default: both hives) as text\n"
    "KEY starts with HKCU\\ or HKLM\\ (or HKEY_CURRENT_USER\\, HKEY_LOCAL_MACHINE\\).\n"
    "Escapes, so that what list and export print reads back without doubt:\n"
    "  - key names (list's subkey lines, export's [KEY] lines) and list's value NAMEs write\n"
    "    control characters (below 0x20, and 0x7F), \"%\" and \"=\" as %XX, two hex digits\n"
    "    (a line break is %0A); list's DATA does the same with control characters and \"%\";\n"
    "  - list shows the default value's name as @ and a value named \"@\" as %40;\n"
    "  - export writes values as \"NAME\"=\"DATA\" (the default value as @=\"DATA\") with \\\\ for\n"
    "    a backslash, \\\" for a quote, \\n, \\r, and \\xHH for other control characters.\n"
    "get prints DATA as it is.\n";

// Reason, then usage, both on stderr, so stdout stays empty on bad usage.
int badUsage(std::string_view why) {
  std::cerr << "orvelix-reg: " << why << "\n" << kUsage;
  return kBadUsage;
}

// Bytes from 0x80 up are not control characters here, so UTF-8 text passes unescaped.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Two upper-case hex digits plus the terminator fill the three bytes; a line feed, for example,
// gives 0A.
std::string hexByte(char c) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
  return buf;
}

// %XX for control characters, "%" itself and the characters in `also`.
std::string percentEscaped(std::string_view text, std::string_view also) {
  std::string out;
  for (char c : text) {
    // With also set to "=", the name Bad=Name\r becomes Bad%3DName%0D; with also empty, the data
    // 50%\n@=x becomes 50%25%0A@=x.
    if (isControl(c) || c == '%' || also.find(c) != std::string_view::npos) out += "%" + hexByte(c);
    else out += c;
  }
  return out;
}

// Key and value names: "=" too, so that NAME=DATA splits at its first "=".
std::string escapedName(std::string_view name) { return percentEscaped(name, "="); }

// Any hive other than CurrentUser prints as HKLM.
std::string hiveName(Hive hive) { return hive == Hive::CurrentUser ? "HKCU" : "HKLM"; }

// Components never hold a backslash, so escaping the whole path escapes each of them.
std::string displayName(const RootedKey& key) {
  // A hive with an empty path prints as just HKCU or HKLM. The path keeps the spelling it was
  // given, so export HKEY_LOCAL_MACHINE\software starts with [HKLM\software].
  return key.path.empty() ? hiveName(key.hive) : hiveName(key.hive) + "\\" + escapedName(key.path);
}

RootedKey child(const RootedKey& key, const std::string& name) {
  // Appends one component; at a hive root the name alone becomes the path.
  return {key.hive, key.path.empty() ? name : key.path + "\\" + name};
}

// Turns a store status into the exit status, saying what went wrong.
int report(RegStatus status, Registry& registry, const std::string& missingWhat) {
  // Returns 0 only for Ok, so callers can write if (int code = report(...)) return code. NotFound
  // and NoMoreItems both mean the named thing is absent and give 1; Failed falls out of the switch
  // to the store message and 3.
  switch (status) {
    case RegStatus::Ok:
      return 0;
    case RegStatus::NotFound:
    case RegStatus::NoMoreItems:
      std::cerr << "orvelix-reg: " << missingWhat << " not found\n";
      return kMissing;
    case RegStatus::Failed:
      break;
  }
  std::cerr << "orvelix-reg: cannot use the registry store: " << registry.lastError() << "\n";
  return kStoreFailed;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Other control characters become \xHH, with a tab giving \x09. Bytes from 0x80 up are kept,
      // as are = and %.
      default: out += isControl(c) ? "\\x" + hexByte(c) : std::string(1, c);
    }
  }
  return out + "\"";
}

// Subkeys and values of one key, read completely before anything is printed.
struct KeyContent {
  std::vector<std::string> subkeys;
  orvelix::platform::NamedValues values;
};

RegStatus readKey(Registry& registry, const RootedKey& key, KeyContent& content) {
  // Values are read only after the subkeys were read successfully, and the first failing status is
  // returned unchanged.
  const RegStatus status = registry.subkeys(key.hive, key.path, content.subkeys);
  return status == RegStatus::Ok ? registry.values(key.hive, key.path, content.values) : status;
}

int list(Registry& registry, const RootedKey& key) {
  KeyContent content;
  // Nothing is printed unless both reads worked, so a missing key gives exit 1 with empty stdout.
  if (int code = report(readKey(registry, key, content), registry, displayName(key))) return code;
  for (const auto& name : content.subkeys) std::cout << escapedName(name) << "\\\n";
  for (const auto& [name, data] : content.values) {
    // The default value (empty name) shows as @, and a value really named @ shows as %40, so the
    // two never look alike; other names are name-escaped.
    const std::string shownName = name.empty() ? "@" : name == "@" ? "%40" : escapedName(name);
    std::cout << shownName << "=" << percentEscaped(data, "") << "\n";
  }
  return 0;
}

int exportKey(Registry& registry, const RootedKey& key) {
  KeyContent content;
  if (int code = report(readKey(registry, key, content), registry, displayName(key))) return code;
  // Pre-order walk: the key's header and values, a blank line, then each subkey in full before the
  // next one.
  std::cout << "[" << displayName(key) << "]\n";
  for (const auto& [name, data] : content.values)
    std::cout << (name.empty() ? std::string("@") : quoted(name)) << "=" << quoted(data) << "\n";
  std::cout << "\n";
  for (const auto& name : content.subkeys)
    if (int code = exportKey(registry, child(key, name))) return code;
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) return badUsage("no command given");
  const std::string& verb = args[0];
  if (verb == "-h" || verb == "--help") {
    std::cout << kUsage;
    return 0;
  }
  struct Arity {
    const char* verb;
    std::size_t min, max;
  };
  // Counts include the verb: set KEY NAME DATA is 4 words, delete takes KEY with or without NAME,
  // and export takes an optional KEY.
  constexpr Arity arities[] = {{"set", 4, 4}, {"get", 3, 3}, {"delete", 2, 3}, {"list", 2, 2}, {"export", 1, 2}};
  const Arity* arity = nullptr;
  for (const auto& a : arities)
    if (verb == a.verb) arity = &a;
  if (!arity) return badUsage("unknown command \"" + verb + "\"");
  if (args.size() < arity->min) return badUsage("missing arguments for " + verb);
  if (args.size() > arity->max) return badUsage("too many arguments for " + verb);

  Registry registry;
  // Bare export walks both hive roots, current user first, and stops at the first failure.
  if (verb == "export" && args.size() == 1) {
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine})
      if (int code = exportKey(registry, {hive, ""})) return code;
    return 0;
  }
  const auto key = parseRootedKey(args[1]);
  if (!key) return badUsage("\"" + args[1] + "\" is not a key: it must start with HKCU\\ or HKLM\\");
  const std::string keyName = displayName(*key);

  if (verb == "set") {
    // A key path the store cannot hold, such as one too deep, is refused as bad usage before
    // anything is written.
    if (std::string problem = orvelix::platform::regpath::keyPathProblem(key->path); !problem.empty())
      return badUsage(problem);
    return report(registry.setValue(key->hive, key->path, args[2], args[3]), registry, keyName);
  }
  if (verb == "get") {
    std::string data;
    const int code = report(registry.getValue(key->hive, key->path, args[2], data), registry,
                            "value \"" + args[2] + "\" of " + keyName);
    // DATA is printed raw, without escaping, followed by a line feed.
    if (code == 0) std::cout << data << "\n";
    return code;
  }
  if (verb == "delete") {
    // Deleting a whole hive is refused, but a value at a hive root can still be deleted by giving
    // NAME.
    if (args.size() == 2 && key->path.empty()) return badUsage("a whole hive cannot be deleted");
    if (args.size() == 3)
      return report(registry.deleteValue(key->hive, key->path, args[2]), registry,
                    "value \"" + args[2] + "\" of " + keyName);
    return report(registry.deleteKey(key->hive, key->path), registry, keyName);
  }
  if (verb == "list") return list(registry, *key);
  return exportKey(registry, *key);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int code = run(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return code;
  } catch (const std::exception& e) {
    std::cerr << "orvelix-reg: " << e.what() << "\n";
    return kStoreFailed;
  }
}
