/*
 * Keeps a registry of hives, keys and named string values in a RegistryDb file, overlaid for
 * LocalMachine with entries built from a fresh sysfs scan of USB serial devices. Each public call
 * normalizes the key path and builds the live view for that path. It then answers from the live
 * key, refuses a write to a read-only live key, or forwards the call to the store, merging both
 * lists for enumerations. Store failures copy the store's message into the error field that
 * lastError() returns, and guarded turns any exception into Failed.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/comnames.h"
#include "platform/paths.h"
#include "platform/registry_db.h"
#include "platform/registry_path.h"
#include "platform/usb_view.h"

namespace orvelix::platform {
namespace {

// CurrentUser maps to 0 and every other hive to 1; these are the numbers the store files each key
// under.
int hiveNumber(Hive hive) { return hive == Hive::CurrentUser ? 0 : 1; }

// Stored as the error text whenever a write touches a read-only live key, or deletes a value that
// only a live key has.
constexpr const char* kLiveEntryError = "live USB entries are read-only";

// No exception leaves the store: whatever escapes (allocation failure) is a failed call.
template <typename Call>
RegStatus guarded(Call&& call) noexcept {
  try {
    // guarded sets no error text, so after an exception lastError() still returns whatever earlier
    // failure it held.
    return call();
  } catch (...) {
    return RegStatus::Failed;
  }
}

}  // namespace

std::optional<RootedKey> parseRootedKey(std::string_view text) {
  // The hive name is the text before the first backslash, matched without case. The rest,
  // backslash included, is normalized, so "HKLM\Software\X" gives LocalMachine and
  // normalize("\Software\X"), and a bare "HKCU" names that hive's root.
  const auto slash = text.find('\\');
  const std::string_view hiveName = text.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  RootedKey key{Hive::CurrentUser, regpath::normalize(rest)};
  if (regpath::equalFolded(hiveName, "HKCU") || regpath::equalFolded(hiveName, "HKEY_CURRENT_USER"))
    key.hive = Hive::CurrentUser;
  else if (regpath::equalFolded(hiveName, "HKLM") || regpath::equalFolded(hiveName, "HKEY_LOCAL_MACHINE"))
    key.hive = Hive::LocalMachine;
  else
    return std::nullopt;
  return key;
}

struct Registry::Impl {
  Impl(std::string dbPath, std::string root) : db(std::move(dbPath)), sysfsRoot(std::move(root)) {}

  // The live entries that a call on this path may see; nullopt when there are none.
  std::optional<LiveView> liveView(Hive hive, const std::string& path) {
    // The view is rebuilt on every call from a new sysfs scan, so it reflects devices plugged in
    // or pulled out since the last call. The stored SERIALCOMM values are handed to it along with
    // the devices.
    if (hive != Hive::LocalMachine || !LiveView::concerns(path)) return std::nullopt;
    auto devices = scanUsbSerialDevices(sysfsRoot);
    if (devices.empty()) return std::nullopt;
    NamedValues storedSerialComm;
    db.values(hiveNumber(Hive::LocalMachine), regpath::normalize(kSerialCommKey), storedSerialComm);
    return LiveView(devices, storedSerialComm);
  }

  // Gives nullptr when there is no view, so callers test one pointer for "no live key here".
  static const LiveKey* find(const std::optional<LiveView>& view, const std::string& path) {
    return view ? view->find(path) : nullptr;
  }
  // The pointer points into the view, so a temporary view would leave it dangling.
  static const LiveKey* find(const std::optional<LiveView>&& view, const std::string& path) = delete;

  // The stored subkeys of `path`, merged with the live ones when there are any.
  RegStatus subkeys(Hive hive, const std::string& path, const LiveKey* live, std::vector<std::string>& names) {
    // A NotFound from the store does not stop the merge: a key that exists only through live
    // entries still lists its subkeys with Ok.
    const auto status = note(db.subkeys(hiveNumber(hive), path, names));
    if (!live || status == RegStatus::Failed) return status;
    for (const auto& liveName : live->subkeys) {
      const bool stored = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return regpath::equalFolded(n, liveName);
      });
      // A live name is added only when no stored name matches it without case. Example: stored
      // {"a","Foo"} and live {"FOO","bar"} give {"a","bar","Foo"} after the case-folded sort,
      // which fixes the indices that enumSubkey hands out.
      if (!stored) names.push_back(liveName);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return regpath::lessFolded(a, b); });
    return RegStatus::Ok;
  }

  RegStatus values(Hive hive, const std::string& path, const LiveKey* live, NamedValues& values) {
    const auto status = note(db.values(hiveNumber(hive), path, values));
    if (!live || status == RegStatus::Failed) return status;
    // What the device reports wins over a stale stored copy of the same value.
    for (const auto& [liveName, liveData] : live->values) {
      auto same = std::find_if(values.begin(), values.end(), [&](const auto& v) {
        return regpath::equalFolded(v.first, liveName);
      });
      // The matching stored entry keeps its own spelling of the name but takes the live data.
      if (same != values.end()) same->second = liveData;
      else values.emplace_back(liveName, liveData);
    }
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return regpath::lessFolded(a.first, b.first); });
    return RegStatus::Ok;
  }

  RegStatus refuseLiveWrite() {
    error = kLiveEntryError;
    return RegStatus::Failed;
  }

  RegStatus note(RegStatus status) {
    // Only Failed updates the text; Ok, NotFound and the other statuses leave error as it was.
    if (status == RegStatus::Failed) error = db.lastError();
    return status;
  }

  RegistryDb db;
  std::string sysfsRoot;
  // Holds the last failure message, either from the store or kLiveEntryError.
  std::string error;
};

std::string Registry::defaultPath() {
  // Builds the path without creating the folder or checking who may enter it; it is empty when
  // there is no home folder.
  const std::string home = configHome();
  return home.empty() ? std::string() : home + "/orvelix/registry.db";
}

std::string Registry::defaultSysfsRoot() {
  const char* root = std::getenv("ORVELIX_SYSFS_ROOT");
  // An empty ORVELIX_SYSFS_ROOT counts as unset.
  return root && *root ? root : "/sys";
}

Registry::Registry(std::string dbPath, std::string sysfsRoot)
    : impl_(std::make_unique<Impl>(std::move(dbPath), std::move(sysfsRoot))) {}

Registry::~Registry() = default;

void Registry::setBusyTimeout(std::chrono::milliseconds timeout) { impl_->db.setBusyTimeout(timeout); }

std::string Registry::lastError() const { return impl_->error; }

RegStatus Registry::createKey(Hive hive, std::string_view key) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    // A live key already exists, so nothing is written to the store.
    if (Impl::find(view, path)) return RegStatus::Ok;
    return impl_->note(impl_->db.createKey(hiveNumber(hive), path));
  });
}

RegStatus Registry::keyExists(Hive hive, std::string_view key) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    if (Impl::find(view, path)) return RegStatus::Ok;
    return impl_->note(impl_->db.keyExists(hiveNumber(hive), path));
  });
}

RegStatus Registry::deleteKey(Hive hive, std::string_view key) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    const LiveKey* live = Impl::find(view, path);
    // Read-only live keys cannot be deleted. A live key that is not read-only still has its stored
    // part deleted below.
    if (live && live->readOnly) return impl_->refuseLiveWrite();
    const auto status = impl_->note(impl_->db.deleteKey(hiveNumber(hive), path));
    // Only the stored part of a shared ancestor (Enum\USB, say) can go; the live part stays.
    return status == RegStatus::NotFound && live ? RegStatus::Ok : status;
  });
}

RegStatus Registry::setValue(Hive hive, std::string_view key, std::string_view name,
                             std::string_view data) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    const LiveKey* live = Impl::find(view, path);
    // A live key that is not read-only accepts the value into the store, but a live value with the
    // same name still shadows it in getValue and values.
    if (live && live->readOnly) return impl_->refuseLiveWrite();
    return impl_->note(impl_->db.setValue(hiveNumber(hive), path, name, data));
  });
}

RegStatus Registry::getValue(Hive hive, std::string_view key, std::string_view name, std::string& data) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    // Live values are searched first, with names compared without case, so they shadow stored
    // values exactly as in the merged list of values().
    if (const LiveKey* live = Impl::find(view, path)) {
      for (const auto& [valueName, valueData] : live->values) {
        if (regpath::equalFolded(valueName, name)) {
          data = valueData;
          return RegStatus::Ok;
        }
      }
    }
    return impl_->note(impl_->db.getValue(hiveNumber(hive), path, name, data));
  });
}

RegStatus Registry::deleteValue(Hive hive, std::string_view key, std::string_view name) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    const LiveKey* live = Impl::find(view, path);
    if (live && live->readOnly) return impl_->refuseLiveWrite();
    const auto status = impl_->note(impl_->db.deleteValue(hiveNumber(hive), path, name));
    // The store lacked the value, but the live key has it; live values cannot be deleted, so this
    // is Failed with the live-entry error rather than NotFound.
    if (status == RegStatus::NotFound && live) {
      for (const auto& value : live->values)
        if (regpath::equalFolded(value.first, name)) return impl_->refuseLiveWrite();
    }
    return status;
  });
}

RegStatus Registry::subkeys(Hive hive, std::string_view key, std::vector<std::string>& names) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    return impl_->subkeys(hive, path, Impl::find(view, path), names);
  });
}

RegStatus Registry::values(Hive hive, std::string_view key, NamedValues& values) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    return impl_->values(hive, path, Impl::find(view, path), values);
  });
}

// Without live entries each index is one query on the store; with them the whole
// merged list is built and indexed.
RegStatus Registry::enumSubkey(Hive hive, std::string_view key, unsigned index, std::string& name) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    const LiveKey* live = Impl::find(view, path);
    // Each index rebuilds the view, so a device that appears or disappears between calls can shift
    // the indices of a running enumeration.
    if (!live) return impl_->note(impl_->db.subkeyAt(hiveNumber(hive), path, index, name));
    std::vector<std::string> names;
    if (const auto status = impl_->subkeys(hive, path, live, names); status != RegStatus::Ok) return status;
    // An index past the end gives NoMoreItems, which ends callers' loops such as the one in
    // resolveComName.
    if (index >= names.size()) return RegStatus::NoMoreItems;
    name = names[index];
    return RegStatus::Ok;
  });
}

RegStatus Registry::enumValue(Hive hive, std::string_view key, unsigned index, std::string& name,
                              std::string& data) {
  return guarded([&] {
    const auto path = regpath::normalize(key);
    const auto view = impl_->liveView(hive, path);
    const LiveKey* live = Impl::find(view, path);
    // When no live key applies, the index goes straight to the store's own valueAt, ordered
    // however the store orders it.
    if (!live) return impl_->note(impl_->db.valueAt(hiveNumber(hive), path, index, name, data));
    NamedValues all;
    if (const auto status = impl_->values(hive, path, live, all); status != RegStatus::Ok) return status;
    // Past the merged list's end is NoMoreItems, the same end signal the store gives.
    if (index >= all.size()) return RegStatus::NoMoreItems;
    name = all[index].first;
    data = all[index].second;
    return RegStatus::Ok;
  });
}

}  // namespace orvelix::platform
