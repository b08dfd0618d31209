// The language module over the hub's own tables, the runtime's notification objects,
// the table format and the language dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "common/language_select.h"
#include "common/ml_string_module.h"
#include "runtime/mlruntime/runtime_settings.h"
#include "runtime/mlruntime/runtime_support.h"
#include "runtime/mlruntime/string_table.h"
#include "testing/testing.h"

namespace orvelix::common {
namespace {

using orvelix::mlruntime::RuntimeSupport;

class Language : public ::testing::Test {
 protected:
  // MlInit runs before each test so the tables are loaded afresh.
  void SetUp() override { MlInit(); }
  void TearDown() override {
    // Both the module and the runtime are put back to English, so a test that ends in Spanish does
    // not leak into the next.
    MlSetLanguage(9, "English");
    RuntimeSupport().ChangeLanguage(9, "English");
  }
};

TEST_F(Language, OnlyEnglishAndSpanishCanBeSelected) {
  EXPECT_EQ(MlLanguages(), (std::vector<std::int32_t>{9, 3082}));
  // Each round first selects Spanish, then asks for another id; an unknown id, 0 or a negative one
  // falls back to 9, not to the language in force, and the name given plays no part.
  for (auto [asked, selected] : {std::pair{3082, 3082}, {1036, 9}, {0, 9}, {-3082, 9}, {9, 9}}) {
    MlSetLanguage(3082, "");
    MlSetLanguage(asked, "ignored");
    EXPECT_EQ(MlCurrentLanguage(), selected) << asked;
  }
  EXPECT_EQ(MlLanguageName(9), "English");
  EXPECT_EQ(MlLanguageName(3082), "Español");
  EXPECT_EQ(MlLanguageName(1036), "Invalid Language Index");
}

// The call-site wording is ignored; the text comes by id from the current language's table, an id
// the Spanish table lacks gives the English text, and an id in neither gives an empty string.
TEST_F(Language, TheHubsTextsComeFromItsTableOfTheCurrentLanguage) {
  const struct {
    std::int32_t id;
    const char* english;
    const char* spanish;
  } cases[] = {
      {6, "NOT CONNECTED", "DESCONECTADO"},
      {14, "Focuser", "Enfocador"},
      {15, "Carrowin", "Rueda Porta Filtros"},
      {17, "DomeRotator", "Rotador de Cúpula"},
      {7, "empty", "vacío"},
      {22, "Version info: Software: ", "Version info: Software: "},
      {19, "Click to change language / Pulse para cambiar de idioma",
       "Click to change language / Pulse para cambiar de idioma"},
      // The Spanish table lacks these: the English text of the same id.
      {11, "Show this dialog when the program starts", "Show this dialog when the program starts"},
      {135, "It seems as if you don't have an Internet browser!",
       "It seems as if you don't have an Internet browser!"},
      {999, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    MlSetLanguage(9, "English");
    // fromUtf8 because the expected texts hold non-ASCII letters such as "ú".
    EXPECT_EQ(MlString(c.id, "call-site wording"), QString::fromUtf8(c.english));
    MlSetLanguage(3082, "Español");
    EXPECT_EQ(MlString(c.id, "call-site wording"), QString::fromUtf8(c.spanish));
  }
}

// ChangeLanguage on one RuntimeSupport reaches every live instance, the caller included.
TEST_F(Language, AChangeReachesEveryNotificationObjectOfTheProcess) {
  auto window = std::make_unique<RuntimeSupport>();
  auto dialog = std::make_unique<RuntimeSupport>();
  RuntimeSupport clientObject;
  std::vector<std::pair<std::string, int>> heard;
  auto listen = [&](RuntimeSupport& holder, const std::string& who) {
    QObject::connect(&holder, &RuntimeSupport::LanguageChanged, [&heard, who](int id, const QString& name) {
      EXPECT_EQ(name, "What'sup");
      heard.emplace_back(who, id);
    });
  };
  listen(*window, "window");
  listen(*dialog, "dialog");
  listen(clientObject, "client object");
  // A holder whose handler unloads another window: that window just hears nothing.
  QObject::connect(window.get(), &RuntimeSupport::LanguageChanged, [&] { dialog.reset(); });

  clientObject.ChangeLanguage(3082, "What'sup");
  // The expected order: window first, then the client object; the dialog is absent.
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"window", 3082}, {"client object", 3082}}));
  // The current id and name are kept per process and updated by the same call.
  EXPECT_EQ(RuntimeSupport::CurrentLanguageID(), 3082);
  EXPECT_EQ(RuntimeSupport::CurrentLanguageName(), "What'sup");
}

TEST(StringTable, ReadsQuotedTextsAndNamesEveryBadLine) {
  const auto table = orvelix::mlruntime::parseStringTable(
      "# comment\r\n"
      "\n"
      "1 \"Orvelix\"\r\n"
      "22  \"Version info: Software: \"  \n"
      "30\t\"say \\\"hi\\\"\\nback\\\\slash\"\n"
      "31 \"Rotador de Cúpula\"\n"
      "40 Orvelix\n"                 // 7: no quotes
      "\"no id\"\n"                  // 8
      "1 \"twice\"\n"                // 9
      "41 \"bad \\q escape\"\n"      // 10
      "42 \"open\n"                  // 11
      "43 \"x\" trailing\n"          // 12
      "44 \"\xff\xfe\"\n"            // 13
      "45\"no blank\"");             // 14, no final line feed
  // Four texts: the second id 1 is an error and the first text, "Orvelix", stays.
  EXPECT_EQ(table.texts.size(), 4u);
  EXPECT_EQ(table.texts.at(1), "Orvelix");
  EXPECT_EQ(table.texts.at(22), "Version info: Software: ");
  EXPECT_EQ(table.texts.at(30), "say \"hi\"\nback\\slash");
  EXPECT_EQ(table.texts.at(31), QString::fromUtf8("Rotador de Cúpula"));
  std::vector<std::string> lines;
  // Only the "line N" prefix of each error is kept, so the test does not depend on the wording of
  // the message.
  for (const std::string& error : table.errors) lines.push_back(error.substr(0, error.find(':')));
  EXPECT_EQ(lines, (std::vector<std::string>{"line 7", "line 8", "line 9", "line 10", "line 11", "line 12",
                                             "line 13", "line 14"}));
}

TEST_F(Language, TheDialogAppliesTheStoredLanguageAtStartAndStoresTheOneChosen) {
  orvelix::testing::ScopedUserState state;
  orvelix::mlruntime::SaveSetting("MultiLang", "LangId", "3082");
  RuntimeSupport window;
  int heard = 0;
  QObject::connect(&window, &RuntimeSupport::LanguageChanged, [&](int id) { heard = id; });

  // true applies the stored language without showing the dialog, so the call returns and the
  // change is already heard.
  LanguageSelect::ShowDialog(true);
  EXPECT_EQ(MlCurrentLanguage(), 3082);
  EXPECT_EQ(heard, 3082);

  QString buttonText;
  QStringList entries;
  // The timer fires inside the dialog's own event loop, after ShowDialog(false) has shown it and
  // is blocking.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>("LanguageList");
    auto* ok = dialog->findChild<QPushButton*>("OKButton");
    ASSERT_TRUE(list && ok);
    buttonText = ok->text();
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    list->setCurrentRow(0);
    ok->click();
  });
  LanguageSelect::ShowDialog(false);
  // The dialog was built while Spanish was current, so its button reads "Aceptar".
  EXPECT_EQ(buttonText, "Aceptar");
  EXPECT_EQ(entries, (QStringList{"English", "Español"}));
  EXPECT_EQ(MlCurrentLanguage(), 9);
  EXPECT_EQ(heard, 9);
  // The choice is stored as both the id and the name.
  EXPECT_EQ(orvelix::mlruntime::GetSetting("MultiLang", "LangId", ""), "9");
  EXPECT_EQ(orvelix::mlruntime::GetSetting("MultiLang", "LangName", ""), "English");
}

}  // namespace
}  // namespace orvelix::common
