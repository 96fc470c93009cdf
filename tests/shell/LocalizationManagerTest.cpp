// Localization: the table reader and its failures, the start-up language, lookups with their
// failure messages, composite formats, and labels and dropdowns that follow language changes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/Application.h"
#include "platform/Dropdown.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedDropdown.h"
#include "shell/LocalizedText.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;
using LM = LocalizationManager;

namespace {

// The tests compare these two strings exactly with LM::normalFont, LM::russianFont and the font of
// each label, so they have to change together with the paths the manager uses.
const std::string NORMAL = "Fonts/Kartooni EXTENDED SDF";
const std::string RUSSIAN = "Fonts/Roboto";

// The message of the std::exception `f` throws; nullopt when it does not throw one.
std::optional<std::string> failure(const std::function<void()>& f) {
  // The result also serves as a yes or no answer: a thrown exception with an empty message still
  // gives a filled optional. An exception of another type is not caught here and leaves the
  // helper.
  try {
    f();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Searches LM::Dictionary with find instead of calling LM::Localize, so a check cannot start the
// reading of tables, throw, or add an entry as operator[] would. An unknown language and a missing
// key both give nullopt.
std::optional<std::string> text(const std::string& language, const std::string& key) {
  auto table = LM::Dictionary.find(language);
  if (table == LM::Dictionary.end()) return std::nullopt;
  auto it = table->second.find(key);
  if (it == table->second.end()) return std::nullopt;
  return it->second;
}

// Each test gets a fresh fixture with an English device. The manager is reached through static
// members, so its state outlives a single case; tests that run several cases call LM::Reset
// between them.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::setSystemLanguage("English"); }
  // The engine is built on first use and then kept until the fixture ends, so tests that only read
  // tables run without one.
  Engine& engine() {
    if (!engine_) engine_ = test::headlessEngine();
    return *engine_;
  }
  // A label on a new object, started by one frame.
  LocalizedText* label(const std::string& key, const std::string& additionalText = "none",
                       const std::string& additionalKey = "none") {
    // Has to come first: engine_ is null until this call, and the object and the frame below need
    // the engine.
    engine();
    GameObject* o = GameObject::Create("Label " + key);
    // The placeholder tells a label that never rendered from one that rendered an empty text,
    // which is the expected result when all three parts are "none".
    o->AddComponent<Text>()->text = "unset";
    auto* l = o->AddComponent<LocalizedText>();
    // The fields are filled in before the frame below starts the component, so its first rendering
    // already sees the final keys.
    l->LocalizationKey = key;
    l->AdditionalText = additionalText;
    l->AdditionalKey = additionalKey;
    engine_->Frame(false);
    return l;
  }
  static Text& textOf(LocalizedText* l) { return *l->GetComponent<Text>(); }

  std::unique_ptr<Engine> engine_;
};

// Each case reads one small table and then looks at a single cell of it, in the language column
// the case names.
TEST_F(LocalizationTest, ReaderFollowsTheTableRules) {
  struct Case {
    const char* name;
    std::string table;
    std::string language, key, expected;
  };
  // The last case shows why a quoted run has to end at the next quote. In k,"x","y, z" the comma
  // between the two runs separates cells and the one inside the second run does not, so German
  // gets "y, z"; a run reaching to the last quote would swallow the German column.
  const std::vector<Case> cases = {
      {"quoted comma", "Key,English\nk,\"a, b\"\n", "English", "k", "a, b"},
      {"quoted cell over two lines", "Key,English\nk,\"a\nb\"\n", "English", "k", "a\nb"},
      {"marker inside quotes", "Key,English\nk,\"a[Newline]b\"\n", "English", "k", "a\nb"},
      {"cells trimmed, columns by header", "Key , English , German\nk , one , zwei \n", "German", "k", "zwei"},
      {"blank lines dropped", "Key,English\n\n\nk,text\n\n", "English", "k", "text"},
      // A file with Windows line ends: its blank lines are a lone carriage return.
      {"blank lines of a CRLF file", "Key,English\r\n\r\nk,text\r\n\r\n", "English", "k", "text"},
      {"quoted line break of a CRLF file", "Key,English\r\nk,\"a\r\nb\"\r\n", "English", "k", "a\nb"},
      {"a lone quote is kept", "Key,English\nk,5\" screen\n", "English", "k", "5\" screen"},
      {"quoted runs end at the next quote", "Key,English,German\nk,\"x\",\"y, z\"\n", "German", "k", "y, z"},
  };
  for (const Case& c : cases) {
    // Most cases use the key "k", and a key that is already loaded makes ReadTable refuse the
    // table, so the previous case has to be cleared first.
    LM::Reset();
    ASSERT_FALSE(failure([&] { LM::ReadTable(c.table, "case"); })) << c.name;
    EXPECT_EQ(text(c.language, c.key), c.expected) << c.name;
  }
}

// ReadTable is all or nothing: when it throws, no row of that table may be left in the dictionary,
// not even the good ones above the bad row.
TEST_F(LocalizationTest, ATableWithARepeatedKeyOrAShortRowAddsNothing) {
  // The repeat of "a" comes in the third row, after "a" and "b" were read without trouble. Both
  // must still be missing afterwards, and the message has to name the table and the key so that
  // the row can be found.
  auto message = failure([] { LM::ReadTable("Key,English\na,1\nb,2\na,3\nc,4\n", "Localization/one"); });
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("Localization/one"), std::string::npos) << *message;
  EXPECT_NE(message->find("\"a\""), std::string::npos) << *message;
  EXPECT_FALSE(text("English", "a"));
  EXPECT_FALSE(text("English", "b"));

  // Across tables too: the second table is refused whole, the first stays.
  LM::Reset();
  ASSERT_FALSE(failure([] { LM::ReadTable("Key,English\nx,1\n", "first"); }));
  // "y" is new and stands above the repeated "x", so its absence below shows that the earlier rows
  // of the refused table were not kept.
  EXPECT_TRUE(failure([] { LM::ReadTable("Key,English\ny,2\nx,3\n", "second"); }));
  EXPECT_EQ(text("English", "x"), "1");
  EXPECT_FALSE(text("English", "y"));

  LM::Reset();
  // Row "b" has two cells under a header of three. Row "a" above it is complete, yet its German
  // text must not remain.
  message = failure([] { LM::ReadTable("Key,English,German\na,1,eins\nb,2\nc,3,drei\n", "short"); });
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("\"b\""), std::string::npos) << *message;
  EXPECT_FALSE(text("German", "a"));

  // The marker is replaced before quotes are read, so outside quotes it splits the row.
  LM::Reset();
  // The row becomes the two lines "k,a" and "b". The second has one cell where the header has two,
  // so the table is refused as one with a short row.
  EXPECT_TRUE(failure([] { LM::ReadTable("Key,English\nk,a[Newline]b\n", "marker"); }));
  EXPECT_FALSE(text("English", "k"));
}

TEST_F(LocalizationTest, ReadTakesEachTableOfTheFolderOnItsOwnInNameOrderAndThenPicksTheLanguage) {
  test::useFixtureResources();
  Application::setSystemLanguage("German");
  // Has to exist before the read so that it catches the line about the refused table.
  LogCapture log;
  // b_second repeats "greeting" of a_first: it is reported and skipped, c_third is still read.
  EXPECT_FALSE(failure([] { LM::Read("LocalizationFixture"); }));
  // ReadTable throws on a bad table, but Read turns that into one logged error and goes on. The
  // line names the table, the row and the key.
  EXPECT_TRUE(log.containsSubstring("LocalizationFixture/b_second row 1 (key \"greeting\")")) << log.lines().size();
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_EQ(text("German", "greeting"), "Hallo");
  EXPECT_EQ(text("German", "farewell"), "Tschüss");
  EXPECT_FALSE(text("German", "never")) << "nothing of the bad table";
  EXPECT_EQ(text("German", "thanks"), "Danke");
  EXPECT_EQ(text("French", "late"), "Tard") << "a language first named by a later table gets its own table";
  EXPECT_EQ(LM::Language(), "German");
  EXPECT_EQ(LM::normalFont, NORMAL);
  EXPECT_EQ(LM::russianFont, RUSSIAN);

  // Once a language is known, reading again does nothing.
  LM::Read("Localization");
  EXPECT_FALSE(text("English", "ui_ok"));

  // A folder without tables is reported and still chooses the start-up language.
  LM::Reset();
  LogCapture empty;
  LM::Read("NoSuchFolder");
  EXPECT_TRUE(LM::Dictionary.empty());
  // Reset leaves the device language alone, so the German device set above still decides.
  EXPECT_EQ(LM::Language(), "German");
  EXPECT_TRUE(empty.contains("Chosen language not saved"));
  EXPECT_TRUE(empty.containsSubstring("no tables in NoSuchFolder"));
}

// Without any table a label asks, the first lookup reads nothing and picks the language, the
// language change asks every label again: each of those lookups fails once and shows its key,
// instead of reading the tables again and again until the stack runs out.
TEST_F(LocalizationTest, WithoutTablesLabelsShowTheirKeysAndNothingRecurses) {
  eng::Resources::SetRoots({NINEFOLD_FIXTURES_DIR "/resources/Data"});  // no Localization folder
  LocalizedText* first = label("play");
  LocalizedText* second = label("music", "none", "ui_ok");
  EXPECT_EQ(textOf(first).text, "play");
  // Each failed lookup falls back to its own key, and the additional key is joined without a
  // space, so "music" and "ui_ok" give "musicui_ok".
  EXPECT_EQ(textOf(second).text, "musicui_ok");
  EXPECT_TRUE(LM::Dictionary.empty());
}

// A saved index wins over the device language. Without a usable one the device decides, and a
// device language the game does not have, such as Dutch, gives English.
TEST_F(LocalizationTest, StartUpLanguageComesFromTheSavedChoiceOrTheDevice) {
  struct Case {
    const char* device;
    // An index into the languages counted from 0: in these cases 0 is English, 1 German and 6
    // Russian. nullopt leaves the preference unset.
    std::optional<int> saved;
    const char* expected;
    const char* line;  // a line AutoLanguage writes
  };
  // The AUTO LANGUAGE line holds the device language, the saved index (0 when nothing is saved)
  // and a language that is not the final choice: with an English device and 6 saved it ends in
  // "English" although Russian is chosen.
  const std::vector<Case> cases = {
      {"Spanish", std::nullopt, "Spanish", "Chosen language not saved"},
      {"French", std::nullopt, "French", "Chosen language not saved"},
      {"Dutch", std::nullopt, "English", "Chosen language not saved"},
      {"Unknown", std::nullopt, "English", "----------AUTO LANGUAGE---------- Unknown 0 English"},
      {"French", 1, "German", "CHOSDEN LANGUAGE IS SAVED"},
      {"English", 6, "Russian", "----------AUTO LANGUAGE---------- English 6 English"},
      {"Italian", 0, "English", "CHOSDEN LANGUAGE IS SAVED"},
      // A saved value that is no language index falls back to the device.
      {"Portuguese", 7, "Portuguese", "Saved chosenLanguage 7 is not a language index (0 to 6); choosing from the device language"},
      {"Russian", -3, "Russian", "Saved chosenLanguage -3 is not a language index (0 to 6); choosing from the device language"},
  };
  for (const Case& c : cases) {
    LM::Reset();
    // A saved index from the previous case would otherwise decide this one too, since cases
    // without a saved value only skip the SetInt below.
    PrefsStore::DeleteAll();
    if (c.saved) PrefsStore::SetInt("chosenLanguage", *c.saved);
    Application::setSystemLanguage(c.device);
    int changes = 0;
    // The listener holds a reference to `changes`, which ends with this pass of the loop, so it
    // has to be removed before then.
    int id = LM::LocalizationChanged.AddListener([&] { ++changes; });
    LogCapture log;
    LM::AutoLanguage();
    LM::LocalizationChanged.RemoveListener(id);
    EXPECT_EQ(LM::Language(), c.expected) << c.device;
    EXPECT_TRUE(log.contains(c.line)) << c.device << ": no line \"" << c.line << "\"";
    // Exactly one notification per start-up choice, also when a saved value was rejected first and
    // the device language was used instead.
    EXPECT_EQ(changes, 1) << c.device;
    // An unusable saved value such as 7 or -3 is reported below the error level, because the game
    // can carry on with the device language.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
  }
}

TEST_F(LocalizationTest, FirstLookupInAFreshProcessReadsTheTablesAndAppliesTheStartUpLanguage) {
  struct Case {
    const char* device;
    std::optional<int> saved;
    const char* cancel;
  };
  // The second and fourth cases save an index that disagrees with the device: 6 on a German device
  // gives the Russian text, 4 on a Spanish one the Italian text.
  for (const Case& c : {Case{"German", std::nullopt, "Abbrechen"}, Case{"German", 6, "Отмена"},
                        Case{"Dutch", std::nullopt, "Cancel"}, Case{"Spanish", 4, "Annulla"}}) {
    LM::Reset();
    PrefsStore::DeleteAll();
    if (c.saved) PrefsStore::SetInt("chosenLanguage", *c.saved);
    Application::setSystemLanguage(c.device);
    // Nothing is read or chosen beforehand, so this single call has to load the tables and settle
    // the language before it can find the text.
    EXPECT_EQ(LM::Localize("ui_cancel"), c.cancel) << c.device;
    // All seven languages are loaded, not just the chosen one, which lets a later language change
    // work without reading the tables again.
    EXPECT_EQ(LM::Dictionary.size(), 7u);
  }
}

TEST_F(LocalizationTest, FailedLookupsThrowExactlyTheirMessages) {
  LM::ReadTable("Key,English\nhello,Hello\n", "t");
  EXPECT_EQ(failure([] { LM::Localize("nope"); }), "Translation not found: nope");
  // SetLanguage accepts a name that no table has; the failure only shows at the next lookup. The
  // overload with arguments must fail with the same message.
  LM::SetLanguage("Klingon");
  EXPECT_EQ(failure([] { LM::Localize("hello"); }), "Language not found: Klingon");
  EXPECT_EQ(failure([] { LM::Localize("hello", {"x"}); }), "Language not found: Klingon");

  // A label logs the failure and shows the key.
  LogCapture log;
  // Localize throws, but a label must not: it catches the failure, logs it and shows its key.
  LocalizedText* l = label("missing_key");
  EXPECT_TRUE(log.containsSubstring("Language not found: Klingon"));
  EXPECT_EQ(textOf(l).text, "missing_key");
}

// PluralKey only builds the key, such as "match_kills_few"; finding the text for it is a separate
// lookup, so no table is loaded here.
TEST_F(LocalizationTest, CountsTakeTheirLanguagesPluralForm) {
  struct Case {
    const char* language;
    long count;
    const char* form;
  };
  // French counts 0 as "one" where English uses "many". Russian goes by the last digits: 21 ends
  // in 1 and takes "one", 24 and 122 take "few", but 11, 12 and 111 end in 11 or 12 and take
  // "many".
  for (const Case& c : std::vector<Case>{{"English", 0, "many"}, {"English", 1, "one"}, {"English", 2, "many"},
                                         {"German", 1, "one"},   {"German", 21, "many"}, {"French", 0, "one"},
                                         {"French", 1, "one"},   {"French", 2, "many"},  {"Russian", 0, "many"},
                                         {"Russian", 1, "one"},  {"Russian", 3, "few"},  {"Russian", 5, "many"},
                                         {"Russian", 11, "many"}, {"Russian", 12, "many"}, {"Russian", 21, "one"},
                                         {"Russian", 24, "few"}, {"Russian", 111, "many"}, {"Russian", 122, "few"}}) {
    LM::SetLanguage(c.language);
    EXPECT_EQ(LM::PluralKey("match_kills", c.count), std::string("match_kills_") + c.form) << c.language << " " << c.count;
  }
}

TEST_F(LocalizationTest, CompositeFormatsFillTheirPlaceholders) {
  struct Case {
    std::string format;
    std::vector<std::string> args;
    std::string expected;
  };
  // A width pads on the left when positive and on the right when negative, so "ab" in {0,4}
  // becomes two spaces and "ab". Doubled braces stand for a literal one, and N0 leaves "1250"
  // unchanged because the arguments are already strings.
  for (const Case& c : std::vector<Case>{{"{0} of {1}", {"3", "5"}, "3 of 5"},
                                         {"{1}{0}{1}", {"a", "b"}, "bab"},
                                         {"{{0}} = {0}", {"x"}, "{0} = x"},
                                         {"[{0,4}] [{0,-4}]", {"ab"}, "[  ab] [ab  ]"},
                                         {"{0:N0} <sprite=1>", {"1250"}, "1250 <sprite=1>"},
                                         {"no items", {}, "no items"}})
    EXPECT_EQ(LM::Format(c.format, c.args), c.expected) << c.format;
  // One argument is passed, so {1} is out of range. The others are an unclosed placeholder, a lone
  // closing brace, an index that is no number and a comma without a width.
  for (const char* broken : {"{1}", "{0", "a } b", "{x}", "{0,}"})
    EXPECT_TRUE(failure([&] { LM::Format(broken, {"only"}); })) << broken;

  // The text itself contains a comma, so the cell has to be quoted to stay in one piece.
  LM::ReadTable("Key,English\nwin_line,\"Win: {0} <sprite=1>, {1} stars\"\n", "t");
  EXPECT_EQ(LM::Localize("win_line", {"250", "3"}), "Win: 250 <sprite=1>, 3 stars");
  EXPECT_EQ(LM::ReplaceMarkers("a[Newline]b[Newline]"), "a\nb\n");
}

TEST_F(LocalizationTest, LabelJoinsItsKeyAdditionalTextAndAdditionalKey) {
  LM::ReadTable("Key,English\nplay,Play\narena,Arena\ncoins,gold\n", "t");
  struct Case {
    const char *key, *additionalText, *additionalKey, *expected;
  };
  // "none" marks an unused part. Additional text always gets a space before it, even without a
  // main key (" x"), while an additional key is joined directly: "Arena" and "gold" give
  // "Arenagold", and with "2:" between them "Arena 2:gold".
  for (const Case& c : {Case{"none", "x", "none", " x"}, Case{"play", "none", "none", "Play"},
                        Case{"arena", "3", "none", "Arena 3"}, Case{"arena", "none", "coins", "Arenagold"},
                        Case{"none", "none", "none", ""}, Case{"arena", "2:", "coins", "Arena 2:gold"}})
    EXPECT_EQ(textOf(label(c.key, c.additionalText, c.additionalKey)).text, c.expected) << c.key;
}

TEST_F(LocalizationTest, LanguageChangeReRendersEveryLiveLabelInItsFont) {
  LM::ReadTable("Key,English,Russian,German\nplay,Play,Играть,Spielen\nmusic,Music,Музыка,Musik\n", "t");
  std::vector<LocalizedText*> labels = {label("play"), label("music"), label("play", "3")};
  for (LocalizedText* l : labels) EXPECT_EQ(textOf(l).font, NORMAL);

  // No frame runs between the change and the checks, so the labels have to be updated before
  // SetLanguage returns.
  LM::SetLanguage("Russian");
  EXPECT_EQ(textOf(labels[0]).text, "Играть");
  EXPECT_EQ(textOf(labels[1]).text, "Музыка");
  EXPECT_EQ(textOf(labels[2]).text, "Играть 3");
  for (LocalizedText* l : labels) EXPECT_EQ(textOf(l).font, RUSSIAN);

  // A destroyed label stops listening.
  const size_t listening = LM::LocalizationChanged.listenerCount();
  // labels[1] must not be used after this; the checks further down only touch labels[0]. The frame
  // that follows gives the engine the chance to carry out the removal before the count is taken
  // again.
  GameObject::Destroy(labels[1]->gameObject());
  engine().Frame(false);
  EXPECT_EQ(LM::LocalizationChanged.listenerCount(), listening - 1);

  LM::SetLanguage("German");
  EXPECT_EQ(textOf(labels[0]).text, "Spielen");
  // Leaving Russian has to bring back the normal font, not only change the text.
  EXPECT_EQ(textOf(labels[0]).font, NORMAL);
}

TEST_F(LocalizationTest, ALabelWithoutItsKeyInOneLanguageDoesNotHoldUpTheOthers) {
  // The first table has no German column, so "only_english" has no German text while "shared" from
  // the second table does.
  LM::ReadTable("Key,English\nonly_english,Just English\n", "a");
  LM::ReadTable("Key,English,German\nshared,Hello,Hallo\n", "b");
  // Created before the good label on purpose: an exception escaping from this one during the
  // language change could keep the other from being updated.
  LocalizedText* broken = label("only_english");
  LocalizedText* fine = label("shared");
  LogCapture log;
  LM::SetLanguage("German");
  EXPECT_EQ(textOf(fine).text, "Hallo");
  EXPECT_EQ(textOf(broken).text, "only_english") << "a missing text shows its key";
  EXPECT_TRUE(log.containsSubstring("Translation not found: only_english"));

  // A label whose first lookup failed still follows later changes.
  LocalizedText* late = label("only_english");
  EXPECT_EQ(textOf(late).text, "only_english");
  LM::SetLanguage("English");
  EXPECT_EQ(textOf(late).text, "Just English");
  EXPECT_EQ(textOf(broken).text, "Just English");
}

TEST_F(LocalizationTest, FirstLabelOnARussianDeviceGetsTheRussianFont) {
  Application::setSystemLanguage("Russian");
  // No table is loaded and no language set, so this label's first lookup is what picks Russian.
  // The font has to match the language after that lookup, not the one before it.
  LocalizedText* l = label("ui_cancel");
  EXPECT_EQ(LM::Language(), "Russian");
  EXPECT_EQ(textOf(l).text, "Отмена");
  EXPECT_EQ(textOf(l).font, RUSSIAN);
}

TEST_F(LocalizationTest, DropdownOptionsAndCaptionFollowTheLanguage) {
  LM::ReadTable("Key,English,Russian\nlang_english,English,Английский\nlang_russian,Russian,Русский\n", "t");
  // The engine has to exist before the objects below are created; label() takes care of this in
  // the other tests.
  engine();
  GameObject* o = GameObject::Create("Dropdown");
  GameObject* caption = GameObject::Create("Label", o);
  Text* captionText = caption->AddComponent<Text>();
  auto* dropdown = o->AddComponent<Dropdown>();
  dropdown->captionText = captionText->ref<Text>();
  // Three options but only two keys: keys belong to options by position, so the third has no
  // translation.
  dropdown->AddOptions(std::vector<std::string>{"a", "b", "extra"});
  auto* localized = o->AddComponent<LocalizedDropdown>();
  localized->LocalizationKeys = {"lang_english", "lang_russian"};
  engine().Frame(false);
  EXPECT_EQ(dropdown->options[0].text, "English");
  EXPECT_EQ(dropdown->options[1].text, "Russian");
  EXPECT_EQ(dropdown->options[2].text, "extra") << "an option without a key keeps its text";
  EXPECT_EQ(captionText->text, "English");

  // The selection moves to the second option, so after the language change the caption has to
  // follow that option and not the first.
  dropdown->SetValueWithoutNotify(1);
  LM::SetLanguage("Russian");
  EXPECT_EQ(dropdown->options[0].text, "Английский");
  EXPECT_EQ(captionText->text, "Русский");
  EXPECT_EQ(captionText->font, RUSSIAN) << "Cyrillic needs the Russian font in the dropdown too";

  // The selected option has no key: the caption is left alone.
  dropdown->SetValueWithoutNotify(2);
  LM::SetLanguage("English");
  EXPECT_EQ(captionText->text, "extra");
  EXPECT_EQ(dropdown->options[1].text, "Russian");
  // Only the caption's text is left alone for an option without a key; its font still follows the
  // language.
  EXPECT_EQ(captionText->font, NORMAL);
}

}  // namespace

// Needs neither the fixture nor a table, since ToUpper depends only on its argument.
TEST(LocalizationCapitals, every_language_of_the_game_in_capitals_with_tags_kept) {
  // The accented and Cyrillic letters take several bytes in UTF-8, so converting byte by byte
  // would miss them. "ß" stays as it is, and text between angle brackets is copied unchanged:
  // <color=orange> must remain a working tag while "gold" becomes "GOLD".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Claim", "CLAIM"},
      {"Забрать", "ЗАБРАТЬ"},
      {"ёжик", "ЁЖИК"},
      {"Obtenir à l'été", "OBTENIR À L'ÉTÉ"},
      {"Größe", "GRÖßE"},
      {"açaí ñ", "AÇAÍ Ñ"},
      {"łódź", "ŁÓDŹ"},
      {"<color=orange>gold</color> 5", "<color=orange>GOLD</color> 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalizationManager::ToUpper(c.in), c.out) << c.in;
}
