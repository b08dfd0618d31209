// The stored hives: case-insensitive keys and names, exact texts, enumeration, subtrees.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_path.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

constexpr Hive CU = Hive::CurrentUser;
constexpr Hive LM = Hive::LocalMachine;

// Asks for index 0, 1, 2 … until any status other than Ok, so reaching NoMoreItems and a missing
// key (NotFound) both end the list; a missing key gives an empty list.
std::vector<std::string> subkeysOf(Registry& registry, Hive hive, const std::string& key) {
  std::vector<std::string> names;
  std::string name;
  for (unsigned i = 0; registry.enumSubkey(hive, key, i, name) == RegStatus::Ok; ++i) names.push_back(name);
  return names;
}

// Joins each name and its data with "=", so one vector comparison checks both; the default value,
// whose name is empty, shows as a leading "=".
std::vector<std::string> valuesOf(Registry& registry, Hive hive, const std::string& key) {
  std::vector<std::string> lines;
  std::string name, data;
  for (unsigned i = 0; registry.enumValue(hive, key, i, name, data) == RegStatus::Ok; ++i)
    lines.push_back(name + "=" + data);
  return lines;
}

// Members are built in declaration order, so the registry is constructed only after the fresh user
// state exists.
class ARegistryStore : public ::testing::Test {
 protected:
  testing::ScopedUserState state;
  Registry registry;
};

TEST_F(ARegistryStore, FindsKeysAndValueNamesWhateverTheirCaseAndKeepsTheFirstSpelling) {
  ASSERT_EQ(registry.setValue(CU, "Software\\Brindell\\Orvelix", "MaxStep", "1000"), RegStatus::Ok);
  std::string data;
  EXPECT_EQ(registry.getValue(CU, "SOFTWARE\\brindell\\ORVELIX", "maxSTEP", data), RegStatus::Ok);
  EXPECT_EQ(data, "1000");

  // Both writes go through a differently cased spelling of keys that already exist; the checks
  // below show the stored spellings stay "Software", "Brindell" and the first casing of the value
  // name.
  ASSERT_EQ(registry.setValue(CU, "software\\BRINDELL\\orvelix\\Focuser", "MAXSTEP", "2000"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(CU, "software\\BRINDELL\\orvelix", "MAXSTEP", "3000"), RegStatus::Ok);
  EXPECT_EQ(subkeysOf(registry, CU, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(subkeysOf(registry, CU, "Software"), std::vector<std::string>{"Brindell"});
  EXPECT_EQ(subkeysOf(registry, CU, "software\\brindell\\orvelix"), std::vector<std::string>{"Focuser"});
  // A single entry: "MAXSTEP" wrote over "MaxStep" instead of adding a second value, taking the
  // new data but keeping the first spelling of the name.
  EXPECT_EQ(valuesOf(registry, CU, "Software\\Brindell\\Orvelix"), std::vector<std::string>{"MaxStep=3000"});

  // The two hives are separate trees.
  EXPECT_EQ(registry.keyExists(LM, "Software\\Brindell"), RegStatus::NotFound);
  EXPECT_EQ(registry.getValue(LM, "Software\\Brindell\\Orvelix", "MaxStep", data), RegStatus::NotFound);
}

TEST_F(ARegistryStore, KeepsTextsByteForByteAndSeesThemFromAnotherStoreObject) {
  // Covers an empty text, surrounding blanks, CR/LF, backslashes, quotes, the SQL LIKE wildcards %
  // and _, multi-byte UTF-8 and a 20003-byte text.
  const std::vector<std::string> texts = {
      "Español", "ºC", "", "  leading and trailing  ", "line one\nline two\r\n", "C:\\orvelix.log",
      "quote \" and ' and % and _", "日本語 🔭", std::string(20000, 'x') + "end"};
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(registry.setValue(CU, "Software\\Texts", "v" + std::to_string(i), texts[i]), RegStatus::Ok);

  // A second object reads them, so the results come from the stored file and not from anything the
  // first object holds.
  Registry other;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Preset to "stale" so a getValue that returned Ok without assigning, notably for the empty
    // text, would be caught.
    std::string data = "stale";
    ASSERT_EQ(other.getValue(CU, "Software\\Texts", "v" + std::to_string(i), data), RegStatus::Ok);
    EXPECT_EQ(data, texts[i]) << "value " << i;
  }
}

TEST_F(ARegistryStore, EnumeratesByIndexInCaseInsensitiveOrderUntilNoMoreItems) {
  for (const char* key : {"Top\\beta", "Top\\Alpha", "Top\\gamma", "Top\\ALPHA2", "Top\\_under"})
    ASSERT_EQ(registry.createKey(CU, key), RegStatus::Ok);
  for (const char* name : {"zeta", "Eta", "", "alpha"})
    ASSERT_EQ(registry.setValue(CU, "Top", name, std::string("d-") + name), RegStatus::Ok);

  // The expected order matches comparing with letters folded to lower case: "_under" comes first
  // because '_' (0x5F) sorts below 'a' (0x61), and "Alpha" precedes "ALPHA2" as its prefix.
  EXPECT_EQ(subkeysOf(registry, CU, "TOP"),
            (std::vector<std::string>{"_under", "Alpha", "ALPHA2", "beta", "gamma"}));
  // The empty default-value name sorts before every other name.
  EXPECT_EQ(valuesOf(registry, CU, "top"), (std::vector<std::string>{"=d-", "alpha=d-alpha", "Eta=d-Eta", "zeta=d-zeta"}));

  std::vector<std::string> names;
  NamedValues values;
  // subkeys and values return the whole list in one call; the checks show they use the same order
  // as index enumeration.
  EXPECT_EQ(registry.subkeys(CU, "TOP", names), RegStatus::Ok);
  EXPECT_EQ(names, subkeysOf(registry, CU, "Top")) << "the whole list in the order of the index";
  EXPECT_EQ(registry.values(CU, "top", values), RegStatus::Ok);
  EXPECT_EQ(values.size(), 4u);
  // Index 2 is "Eta" after "" and "alpha", the same order enumValue gives.
  EXPECT_EQ(values[2], (std::pair<std::string, std::string>{"Eta", "d-Eta"}));
  EXPECT_EQ(registry.subkeys(CU, "Missing", names), RegStatus::NotFound);
  EXPECT_EQ(registry.values(CU, "Missing", values), RegStatus::NotFound);

  std::string name, data;
  // On an existing key, an index equal to the count, or any index on a key with no children, gives
  // NoMoreItems; only a missing key gives NotFound, which the helpers above cannot tell apart.
  EXPECT_EQ(registry.enumSubkey(CU, "Top", 5, name), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumValue(CU, "Top", 4, name, data), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumSubkey(CU, "Top\\beta", 0, name), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumSubkey(CU, "Missing", 0, name), RegStatus::NotFound);
  EXPECT_EQ(registry.enumValue(CU, "Missing", 0, name, data), RegStatus::NotFound);
}

TEST_F(ARegistryStore, DeletesAKeyWithItsWholeSubtreeAndNothingBeside) {
  const std::vector<std::string> doomed = {"Top\\A", "Top\\A\\Deep", "Top\\a\\deep\\er"};
  // Each kept key would be caught by a careless match on "Top\A": the same text as a prefix
  // without a following backslash, characters special in SQL LIKE or GLOB patterns, or the same
  // name under another parent.
  const std::vector<std::string> kept = {"Top", "Top\\AB", "Top\\A B", "Top\\a_", "Top\\A]x", "Top\\B\\A"};
  // setValue creates missing keys with their parents; "Top\a\deep\er" is spelled in lower case but
  // lands below the same key as "Top\A".
  for (const auto& key : doomed) ASSERT_EQ(registry.setValue(CU, key, "n", key), RegStatus::Ok);
  for (const auto& key : kept) ASSERT_EQ(registry.setValue(CU, key, "n", key), RegStatus::Ok);

  // Deleting through a lower-case path still removes the key and everything below it.
  ASSERT_EQ(registry.deleteKey(CU, "top\\a"), RegStatus::Ok);
  std::string data;
  for (const auto& key : doomed) {
    EXPECT_EQ(registry.keyExists(CU, key), RegStatus::NotFound) << key;
    EXPECT_EQ(registry.getValue(CU, key, "n", data), RegStatus::NotFound) << key;
  }
  for (const auto& key : kept) {
    EXPECT_EQ(registry.getValue(CU, key, "n", data), RegStatus::Ok) << key;
    EXPECT_EQ(data, key);
  }
  // Deleting again reports NotFound rather than Ok.
  EXPECT_EQ(registry.deleteKey(CU, "Top\\A"), RegStatus::NotFound);
  EXPECT_EQ(registry.deleteKey(CU, ""), RegStatus::Failed) << "a whole hive is never deleted";
}

TEST_F(ARegistryStore, CreatesParentsIgnoresStrayBackslashesAndKeepsTheDefaultValueApart) {
  // Leading, doubled and trailing backslashes are dropped, giving "One\Two", and the missing
  // parent "One" is created too.
  ASSERT_EQ(registry.createKey(CU, "\\One\\\\Two\\"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "One"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "one\\two"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "One\\Two\\Three"), RegStatus::NotFound);
  // A newly created key has no values, not even an empty default one.
  EXPECT_EQ(valuesOf(registry, CU, "One\\Two"), std::vector<std::string>{});

  ASSERT_EQ(registry.setValue(CU, "One\\Two", "", "default"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(CU, "One\\Two", "Named", "named"), RegStatus::Ok);
  std::string data;
  ASSERT_EQ(registry.getValue(CU, "One\\Two", "", data), RegStatus::Ok);
  EXPECT_EQ(data, "default");
  // Deleting the default value a second time reports NotFound, and the named value beside it
  // stays.
  EXPECT_EQ(registry.deleteValue(CU, "One\\Two", ""), RegStatus::Ok);
  EXPECT_EQ(registry.deleteValue(CU, "One\\Two", ""), RegStatus::NotFound);
  EXPECT_EQ(registry.getValue(CU, "One\\Two", "named", data), RegStatus::Ok);
  // A missing key gives NotFound, not Failed.
  EXPECT_EQ(registry.deleteValue(CU, "No\\Such\\Key", "x"), RegStatus::NotFound);
}

TEST_F(ARegistryStore, RefusesToCreateKeysDeeperOrLongerThanItsBoundsAndSaysWhy) {
  // Builds a path of the given number of levels; deep(3) is "K\K\K", five bytes.
  auto deep = [](std::size_t levels) {
    std::string path = "K";
    for (std::size_t i = 1; i < levels; ++i) path += "\\K";
    return path;
  };
  struct Case {
    std::string key;
    const char* refusal;  // nullptr: created
  };
  // "Long\" is 5 bytes, so the first long key is exactly kMaxKeyLength bytes and the second one
  // byte more.
  const Case cases[] = {
      {deep(regpath::kMaxKeyDepth), nullptr},
      {deep(regpath::kMaxKeyDepth + 1), "too deep"},
      {deep(3000), "too deep"},
      {"Long\\" + std::string(regpath::kMaxKeyLength - 5, 'x'), nullptr},
      {"Long\\" + std::string(regpath::kMaxKeyLength - 4, 'y'), "too long"},
  };
  for (const auto& c : cases) {
    // Only the first 40 bytes go into the trace, since these keys run to thousands of bytes.
    SCOPED_TRACE(c.key.substr(0, 40) + " (" + std::to_string(c.key.size()) + " bytes)");
    // Each case runs through both createKey and setValue, as both create keys.
    for (int viaValue = 0; viaValue < 2; ++viaValue) {
      const RegStatus status =
          viaValue ? registry.setValue(CU, c.key, "n", "d") : registry.createKey(CU, c.key);
      if (!c.refusal) {
        EXPECT_EQ(status, RegStatus::Ok) << registry.lastError();
        continue;
      }
      EXPECT_EQ(status, RegStatus::Failed);
      EXPECT_NE(registry.lastError().find(c.refusal), std::string::npos) << registry.lastError();
      // A refused key is not created at all.
      EXPECT_EQ(registry.keyExists(CU, c.key), RegStatus::NotFound);
    }
  }
  // Removes the accepted deep chain in one delete; afterwards only the accepted "Long" key may
  // remain at the hive's top.
  EXPECT_EQ(registry.deleteKey(CU, "K"), RegStatus::Ok);
  EXPECT_EQ(subkeysOf(registry, CU, ""), std::vector<std::string>{"Long"}) << "nothing of the refused keys";
}

// The layout before the ordering index: its keys and values stay, and it gets the index.
TEST(AStoreOfTheFirstLayout, IsUpgradedWhenOpenedAndKeepsEverything) {
  testing::ScopedUserState state;
  const std::string db = Registry::defaultPath();
  std::filesystem::create_directories(std::filesystem::path(db).parent_path());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // Builds the older layout directly with SQLite, with user_version 1, an index on parent and
  // name, and rows inserted out of order (b, B2, a).
  const char* firstLayout =
      "CREATE TABLE reg_keys(hive INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
      "  parent TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL, PRIMARY KEY(hive, path)) WITHOUT ROWID;"
      "CREATE INDEX reg_keys_by_parent ON reg_keys(hive, parent, name COLLATE NOCASE);"
      "CREATE TABLE reg_values(hive INTEGER NOT NULL, key TEXT NOT NULL COLLATE NOCASE,"
      "  name TEXT NOT NULL COLLATE NOCASE, data TEXT NOT NULL, PRIMARY KEY(hive, key, name)) WITHOUT ROWID;"
      "INSERT INTO reg_keys VALUES(0,'Top','','Top'),(0,'Top\\b','Top','b'),(0,'Top\\B2','Top','B2'),"
      "  (0,'Top\\a','Top','a');"
      "INSERT INTO reg_values VALUES(0,'Top','Kept','yes');"
      "PRAGMA user_version=1;";
  ASSERT_EQ(sqlite3_exec(raw, firstLayout, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  // Closed before the registry opens the file, so the upgrade does not contend with this
  // connection.
  sqlite3_close(raw);

  {
    Registry registry;
    std::string data;
    EXPECT_EQ(registry.getValue(CU, "top", "kept", data), RegStatus::Ok);
    EXPECT_EQ(data, "yes");
    // Existing keys come back in case-insensitive order, not in insertion order.
    EXPECT_EQ(subkeysOf(registry, CU, "Top"), (std::vector<std::string>{"a", "b", "B2"}));
    ASSERT_EQ(registry.createKey(CU, "Top\\A1"), RegStatus::Ok);
    // A key created after the upgrade falls into place: "A1" after "a" and before "b".
    EXPECT_EQ(subkeysOf(registry, CU, "Top"), (std::vector<std::string>{"a", "A1", "b", "B2"}));
  }
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  std::vector<std::string> indexes;
  // Rows whose sql is NULL are the indexes SQLite creates itself for constraints, so only declared
  // indexes are listed.
  sqlite3_exec(
      raw, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='reg_keys' AND sql IS NOT NULL",
      [](void* out, int, char** row, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(row[0]);
        return 0;
      },
      &indexes, nullptr);
  sqlite3_close(raw);
  // The old index is gone and only the new one is declared.
  EXPECT_EQ(indexes, std::vector<std::string>{"reg_keys_in_order"});
}

TEST(ParseRootedKey, AcceptsTheShortAndLongHiveNamesAndNothingElse) {
  struct Case {
    const char* text;
    bool valid;
    Hive hive;
    const char* path;
  };
  // Hive names match in any case and a trailing backslash is dropped; a bare hive gives an empty
  // path; an unknown hive, extra letters after the name, a missing hive, a leading backslash and
  // empty text are all rejected.
  const Case cases[] = {
      {"HKCU\\Software\\X", true, CU, "Software\\X"},
      {"hkcu\\Software\\X\\", true, CU, "Software\\X"},
      {"HKEY_CURRENT_USER\\Software", true, CU, "Software"},
      {"HKLM\\SYSTEM\\CurrentControlSet", true, LM, "SYSTEM\\CurrentControlSet"},
      {"HKEY_LOCAL_MACHINE\\HARDWARE", true, LM, "HARDWARE"},
      {"HKLM", true, LM, ""},
      {"HKCU\\", true, CU, ""},
      {"HKCR\\Software", false, CU, ""},
      {"HKCUX\\Software", false, CU, ""},
      {"Software\\X", false, CU, ""},
      {"\\HKCU\\Software", false, CU, ""},
      {"", false, CU, ""},
  };
  for (const auto& c : cases) {
    const auto key = parseRootedKey(c.text);
    ASSERT_EQ(key.has_value(), c.valid) << c.text;
    // The hive and path of a rejected case are never compared.
    if (!key) continue;
    EXPECT_EQ(key->hive, c.hive) << c.text;
    EXPECT_EQ(key->path, c.path) << c.text;
  }
}

}  // namespace
}  // namespace orvelix::platform
