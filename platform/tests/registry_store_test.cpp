// The stored hives: case-insensitive keys and names, exact texts, enumeration, subtrees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

constexpr Hive CU = Hive::CurrentUser;
constexpr Hive LM = Hive::LocalMachine;

std::vector<std::string> subkeysOf(Registry& registry, Hive hive, const std::string& key) {
  std::vector<std::string> names;
  std::string name;
  for (unsigned i = 0; registry.enumSubkey(hive, key, i, name) == RegStatus::Ok; ++i) names.push_back(name);
  return names;
}

std::vector<std::string> valuesOf(Registry& registry, Hive hive, const std::string& key) {
  std::vector<std::string> lines;
  std::string name, data;
  for (unsigned i = 0; registry.enumValue(hive, key, i, name, data) == RegStatus::Ok; ++i)
    lines.push_back(name + "=" + data);
  return lines;
}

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

  ASSERT_EQ(registry.setValue(CU, "software\\BRINDELL\\orvelix\\Focuser", "MAXSTEP", "2000"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(CU, "software\\BRINDELL\\orvelix", "MAXSTEP", "3000"), RegStatus::Ok);
  EXPECT_EQ(subkeysOf(registry, CU, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(subkeysOf(registry, CU, "Software"), std::vector<std::string>{"Brindell"});
  EXPECT_EQ(subkeysOf(registry, CU, "software\\brindell\\orvelix"), std::vector<std::string>{"Focuser"});
  EXPECT_EQ(valuesOf(registry, CU, "Software\\Brindell\\Orvelix"), std::vector<std::string>{"MaxStep=3000"});

  // The two hives are separate trees.
  EXPECT_EQ(registry.keyExists(LM, "Software\\Brindell"), RegStatus::NotFound);
  EXPECT_EQ(registry.getValue(LM, "Software\\Brindell\\Orvelix", "MaxStep", data), RegStatus::NotFound);
}

TEST_F(ARegistryStore, KeepsTextsByteForByteAndSeesThemFromAnotherStoreObject) {
  const std::vector<std::string> texts = {
      "Español", "ºC", "", "  leading and trailing  ", "line one\nline two\r\n", "C:\\orvelix.log",
      "quote \" and ' and % and _", "日本語 🔭", std::string(20000, 'x') + "end"};
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(registry.setValue(CU, "Software\\Texts", "v" + std::to_string(i), texts[i]), RegStatus::Ok);

  Registry other;
  for (std::size_t i = 0; i < texts.size(); ++i) {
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

  EXPECT_EQ(subkeysOf(registry, CU, "TOP"),
            (std::vector<std::string>{"_under", "Alpha", "ALPHA2", "beta", "gamma"}));
  EXPECT_EQ(valuesOf(registry, CU, "top"), (std::vector<std::string>{"=d-", "alpha=d-alpha", "Eta=d-Eta", "zeta=d-zeta"}));

  std::string name, data;
  EXPECT_EQ(registry.enumSubkey(CU, "Top", 5, name), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumValue(CU, "Top", 4, name, data), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumSubkey(CU, "Top\\beta", 0, name), RegStatus::NoMoreItems);
  EXPECT_EQ(registry.enumSubkey(CU, "Missing", 0, name), RegStatus::NotFound);
  EXPECT_EQ(registry.enumValue(CU, "Missing", 0, name, data), RegStatus::NotFound);
}

TEST_F(ARegistryStore, DeletesAKeyWithItsWholeSubtreeAndNothingBeside) {
  const std::vector<std::string> doomed = {"Top\\A", "Top\\A\\Deep", "Top\\a\\deep\\er"};
  const std::vector<std::string> kept = {"Top", "Top\\AB", "Top\\A B", "Top\\a_", "Top\\A]x", "Top\\B\\A"};
  for (const auto& key : doomed) ASSERT_EQ(registry.setValue(CU, key, "n", key), RegStatus::Ok);
  for (const auto& key : kept) ASSERT_EQ(registry.setValue(CU, key, "n", key), RegStatus::Ok);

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
  EXPECT_EQ(registry.deleteKey(CU, "Top\\A"), RegStatus::NotFound);
  EXPECT_EQ(registry.deleteKey(CU, ""), RegStatus::Failed) << "a whole hive is never deleted";
}

TEST_F(ARegistryStore, CreatesParentsIgnoresStrayBackslashesAndKeepsTheDefaultValueApart) {
  ASSERT_EQ(registry.createKey(CU, "\\One\\\\Two\\"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "One"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "one\\two"), RegStatus::Ok);
  EXPECT_EQ(registry.keyExists(CU, "One\\Two\\Three"), RegStatus::NotFound);
  EXPECT_EQ(valuesOf(registry, CU, "One\\Two"), std::vector<std::string>{});

  ASSERT_EQ(registry.setValue(CU, "One\\Two", "", "default"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(CU, "One\\Two", "Named", "named"), RegStatus::Ok);
  std::string data;
  ASSERT_EQ(registry.getValue(CU, "One\\Two", "", data), RegStatus::Ok);
  EXPECT_EQ(data, "default");
  EXPECT_EQ(registry.deleteValue(CU, "One\\Two", ""), RegStatus::Ok);
  EXPECT_EQ(registry.deleteValue(CU, "One\\Two", ""), RegStatus::NotFound);
  EXPECT_EQ(registry.getValue(CU, "One\\Two", "named", data), RegStatus::Ok);
  EXPECT_EQ(registry.deleteValue(CU, "No\\Such\\Key", "x"), RegStatus::NotFound);
}

TEST(ParseRootedKey, AcceptsTheShortAndLongHiveNamesAndNothingElse) {
  struct Case {
    const char* text;
    bool valid;
    Hive hive;
    const char* path;
  };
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
    if (!key) continue;
    EXPECT_EQ(key->hive, c.hive) << c.text;
    EXPECT_EQ(key->path, c.path) << c.text;
  }
}

}  // namespace
}  // namespace orvelix::platform
